#include "writer/OutputClaims.h"

namespace velisto {

void OutputClaims::WaitTurn(int order) {
  std::unique_lock lock(mutex_);
  turnChanged_.wait(lock, [&] { return nextTurn_ >= order; });
}

void OutputClaims::Pass(int order) {
  {
    std::lock_guard lock(mutex_);
    if (order < nextTurn_) return;
    passedEarly_.insert(order);
    while (passedEarly_.erase(nextTurn_) > 0) ++nextTurn_;
  }
  turnChanged_.notify_all();
}

void OutputClaims::Claim(const std::string& path) {
  std::lock_guard lock(mutex_);
  claimed_.insert(path);
}

void OutputClaims::Release(const std::string& path) {
  std::lock_guard lock(mutex_);
  claimed_.erase(path);
}

bool OutputClaims::IsClaimed(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return claimed_.count(path) > 0;
}

}  // namespace velisto
