#pragma once

#include <array>
#include <functional>
#include <vector>

namespace velisto::golden {

// A row of a covering design: a level for each factor.
using CoverRow = std::vector<int>;
// Whether the pair of factors a and b (a < b) exercises anything in this
// row: a pair of two TXT settings does not in an EPUB run, for example.
using PairCounts = std::function<bool(const CoverRow& row, int a, int b)>;
// A pair that no row holds where it counts: factor, level, factor, level.
using CoverPair = std::array<int, 4>;

// Rows in which every pair of levels of every two factors appears where it
// counts, built greedily and deterministically: each row starts from the
// first pair still missing, and every other factor takes the level that
// adds the most missing pairs (the least used level, then the first, on a
// tie). levels[f] is the number of levels of factor f; a factor a pair's
// counting depends on should come first.
std::vector<CoverRow> CoveringRows(const std::vector<int>& levels, const PairCounts& counts);

// The pairs the rows leave out.
std::vector<CoverPair> MissingPairs(const std::vector<CoverRow>& rows,
                                    const std::vector<int>& levels, const PairCounts& counts);

}  // namespace velisto::golden
