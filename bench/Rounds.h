#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velisto::bench {

// One figure's values, one per round, in the order the rounds ran. A figure
// is reported as its median, which a round slowed by other load on the
// machine does not move, with the range beside it, which shows how noisy
// the rounds were.
class Rounds {
 public:
  void Add(double value) { values_.push_back(value); }
  int Count() const { return static_cast<int>(values_.size()); }
  bool Empty() const { return values_.empty(); }
  const std::vector<double>& Values() const { return values_; }
  // Of an even count, the mean of the middle two; 0 when empty.
  double Median() const;
  double Min() const;
  double Max() const;

 private:
  std::vector<double> values_;
};

// Round by round, fn(a's value, b's value); empty when the two did not run
// the same rounds.
Rounds EachRound(const Rounds& a, const Rounds& b, const std::function<double(double, double)>& fn);
// Round by round, a / b: the ratio of two sides that ran in the same round.
Rounds RatioEachRound(const Rounds& a, const Rounds& b);

// "median 1.23, range 1.10 to 1.40 in 5 rounds": the values with `decimals`
// digits after the point, each followed by unit (" s", say); then, once
// ShowEachRound was called, every round's value in order ("[1.23 1.40 1.10]").
std::string DescribeRounds(const Rounds& rounds, int decimals, const char* unit = "");
// "median 1.23, range 1.10 to 1.40 in 5 rounds (target <= 1.3)"; the target
// is met when the median meets it.
std::string DescribeRatio(const Rounds& ratio, const char* target);

void ShowEachRound();

// Runs one round's turns: in the order given in even rounds, the other way
// round in odd ones, so that neither side of a ratio always goes first.
void TakeTurns(int round, const std::vector<std::function<void()>>& turns);

}  // namespace velisto::bench
