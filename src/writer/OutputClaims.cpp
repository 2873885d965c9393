/*
 * Lets books on several threads choose their output places in list order: WaitTurn blocks until
 * nextTurn_ reaches a book's order, and Pass moves it on. One mutex guards the turns and the
 * claimed paths.
 */
#include "writer/OutputClaims.h"

namespace velisto {

void OutputClaims::WaitTurn(int order) {
  std::unique_lock lock(mutex_);
  if (nextTurn_ >= order) return;
  std::condition_variable turn;
  // The map may point at a local because the entry is erased under the lock before this returns.
  waiting_[order] = &turn;
  turn.wait(lock, [&] { return nextTurn_ >= order; });
  waiting_.erase(order);
}

void OutputClaims::Pass(int order) {
  std::lock_guard lock(mutex_);
  if (order < nextTurn_) return;
  const int before = nextTurn_;
  // Passes may come out of order: after 1 and 2, nextTurn_ stays 0 until 0 passes, then goes
  // straight to 3.
  passedEarly_.insert(order);
  while (passedEarly_.erase(nextTurn_) > 0) ++nextTurn_;
  // Wakes the books whose turn came with this pass, and no other.
  for (auto it = waiting_.upper_bound(before); it != waiting_.end() && it->first <= nextTurn_; ++it)
    it->second->notify_one();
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
