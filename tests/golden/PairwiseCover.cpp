/*
 * Builds rows greedily until no pair is missing, or until a new row would add nothing. Cover keeps
 * the set of pairs already held; CoveringRows asks it for the missing ones, seeds a row with the
 * first, fills the other factors in index order by trial and hands the finished row back through
 * Take. MissingPairs replays given rows through the same class, so both judge coverage alike.
 */
#include "golden/PairwiseCover.h"

#include <algorithm>
#include <set>

namespace velisto::golden {
namespace {

constexpr int kUnset = -1;

class Cover {
 public:
  Cover(const std::vector<int>& levels, const PairCounts& counts)
      : levels_(levels), counts_(counts) {}

  void Take(const CoverRow& row) {
    for (int a = 0; a < Factors(); ++a)
      for (int b = a + 1; b < Factors(); ++b)
        if (counts_(row, a, b)) held_.insert({a, row[a], b, row[b]});
  }

  std::vector<CoverPair> Missing() const {
    std::vector<CoverPair> missing;
    // The order is fixed by a, b, i, j, which makes the seed taken from the front repeatable: for
    // levels {2, 2} with {0, 0, 1, 0} held, the first is {0, 0, 1, 1}.
    for (int a = 0; a < Factors(); ++a)
      for (int b = a + 1; b < Factors(); ++b)
        for (int i = 0; i < levels_[a]; ++i)
          for (int j = 0; j < levels_[b]; ++j)
            if (!held_.count({a, i, b, j})) missing.push_back({a, i, b, j});
    return missing;
  }

  // The missing pairs a partly filled row would add; unset factors take
  // part in none, but may change whether the others count.
  int Adds(const CoverRow& row) const {
    int adds = 0;
    for (int a = 0; a < Factors(); ++a) {
      if (row[a] == kUnset) continue;
      for (int b = a + 1; b < Factors(); ++b)
        if (row[b] != kUnset && !held_.count({a, row[a], b, row[b]}) && counts_(row, a, b)) ++adds;
    }
    return adds;
  }

  int Factors() const { return static_cast<int>(levels_.size()); }
  int Levels(int factor) const { return levels_[factor]; }

 private:
  // References only: the caller's levels and counts must outlive the Cover.
  const std::vector<int>& levels_;
  const PairCounts& counts_;
  std::set<CoverPair> held_;
};

}  // namespace

std::vector<CoverRow> CoveringRows(const std::vector<int>& levels, const PairCounts& counts) {
  Cover cover(levels, counts);
  std::vector<CoverRow> rows;
  std::vector<std::vector<int>> used(levels.size());
  for (std::size_t f = 0; f < levels.size(); ++f)
    used[f].assign(static_cast<std::size_t>(levels[f]), 0);

  for (std::vector<CoverPair> missing = cover.Missing(); !missing.empty();
       missing = cover.Missing()) {
    const CoverPair seed = missing.front();
    CoverRow row(levels.size(), kUnset);
    row[seed[0]] = seed[1];
    row[seed[2]] = seed[3];
    for (int f = 0; f < cover.Factors(); ++f) {
      if (row[f] != kUnset) continue;
      // Starting at -1 lets level 0 win even when it adds nothing, so each factor ends with a real
      // level.
      int best = 0, bestAdds = -1;
      for (int level = 0; level < cover.Levels(f); ++level) {
        row[f] = level;
        const int adds = cover.Adds(row);
        // With adds equal, a level used once beats a best used three times; on a full tie the
        // strict comparisons keep the lower level.
        const bool better = adds > bestAdds || (adds == bestAdds && used[f][level] < used[f][best]);
        if (better) {
          best = level;
          bestAdds = adds;
        }
      }
      row[f] = best;
    }
    // A row that adds nothing would be made again and again: leave the
    // pairs missing, for MissingPairs to tell.
    if (cover.Adds(row) == 0) break;
    cover.Take(row);
    for (int f = 0; f < cover.Factors(); ++f) ++used[f][row[f]];
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<CoverPair> MissingPairs(const std::vector<CoverRow>& rows,
                                    const std::vector<int>& levels, const PairCounts& counts) {
  Cover cover(levels, counts);
  for (const CoverRow& row : rows) cover.Take(row);
  return cover.Missing();
}

}  // namespace velisto::golden
