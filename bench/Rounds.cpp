/*
 * Turns the values a benchmark gathered, one per round, into the text it reports. Two sides are
 * paired by position into a new Rounds, whose median, minimum and maximum then go into one line.
 * The pairing relies on values staying in the order they were added. The switch for listing every
 * value is shared by the whole process and stays on once set.
 */
#include "Rounds.h"

#include <algorithm>

#include "Bench.h"

namespace velisto::bench {
namespace {

bool showEachRound = false;

}  // namespace

void ShowEachRound() { showEachRound = true; }

double Rounds::Median() const {
  if (values_.empty()) return 0;
  // Sorts a copy, since EachRound pairs values by position. With 1, 2, 4, 9 middle is 2, giving (2
  // + 4) / 2 = 3.
  std::vector<double> sorted = values_;
  std::sort(sorted.begin(), sorted.end());
  const size_t middle = sorted.size() / 2;
  return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double Rounds::Min() const {
  return values_.empty() ? 0 : *std::min_element(values_.begin(), values_.end());
}

double Rounds::Max() const {
  return values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end());
}

Rounds EachRound(const Rounds& a, const Rounds& b,
                 const std::function<double(double, double)>& fn) {
  Rounds result;
  // With unequal counts the positions no longer stand for the same rounds; the empty result makes
  // DescribeRatio print n/a.
  if (a.Count() != b.Count()) return result;
  for (int i = 0; i < a.Count(); ++i) result.Add(fn(a.Values()[i], b.Values()[i]));
  return result;
}

Rounds RatioEachRound(const Rounds& a, const Rounds& b) {
  return EachRound(a, b, [](double x, double y) { return x / y; });
}

std::string DescribeRounds(const Rounds& rounds, int decimals, const char* unit) {
  std::string text = Format("median %.*f%s, range %.*f to %.*f%s in %d round%s", decimals,
                            rounds.Median(), unit, decimals, rounds.Min(), decimals, rounds.Max(),
                            unit, rounds.Count(), rounds.Count() == 1 ? "" : "s");
  if (!showEachRound) return text;
  text += " [";
  for (int i = 0; i < rounds.Count(); ++i)
    text += Format(i ? " %.*f" : "%.*f", decimals, rounds.Values()[i]);
  return text + "]";
}

std::string DescribeRatio(const Rounds& ratio, const char* target) {
  if (ratio.Empty()) return "n/a: a run failed";
  return DescribeRounds(ratio, 2) + Format(" (target %s)", target);
}

void TakeTurns(int round, const std::vector<std::function<void()>>& turns) {
  if (round % 2 == 0)
    std::for_each(turns.begin(), turns.end(), [](const auto& turn) { turn(); });
  else
    std::for_each(turns.rbegin(), turns.rend(), [](const auto& turn) { turn(); });
}

}  // namespace velisto::bench
