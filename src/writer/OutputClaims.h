#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace velisto {

// The output places of books written at the same time. Each book chooses
// its place in list order, after every earlier book has chosen its own or
// gone without one, and a chosen place counts as taken until its book has
// been written. So books get the very names a run of one book after the
// other would give them.
class OutputClaims {
 public:
  // Waits until every book before `order` has passed its turn.
  void WaitTurn(int order);
  // The book at `order` has chosen its place or makes none; once is enough,
  // more calls do nothing.
  void Pass(int order);

  void Claim(const std::string& path);
  void Release(const std::string& path);
  bool IsClaimed(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  // The books waiting for their turn, by their order, each woken alone when
  // its turn comes: a turn that came for one book wakes no other.
  std::map<int, std::condition_variable*> waiting_;
  int nextTurn_ = 0;
  std::set<int> passedEarly_;
  std::set<std::string> claimed_;
};

}  // namespace velisto
