/*
 * Replaces every key found in a text with its value, in one pass from left to right. Keys and
 * values sit in two parallel vectors sorted by key, and an index by first byte tells where the
 * search for a match starts. Sorting, indexing and matching all pass bytes through Fold, so they
 * must go on sharing it. Whatever changes the keys has to rebuild the index before the next
 * lookup. Applying leaves the table unchanged, so one table can serve many texts.
 */
#include "fix/ReplaceTable.h"

#include <algorithm>

#include "fix/TextFixer.h"
#include "fix/TextScan.h"

namespace velisto {

void ReplaceTable::Clear() {
  keys_.clear();
  values_.clear();
  IndexFirstBytes();
}

// A key that is the beginning of another sorts before it, as 12 before 123.
bool ReplaceTable::Less(std::string_view a, std::string_view b) const {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = Fold(static_cast<unsigned char>(a[i]));
    const unsigned char y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

void ReplaceTable::BuildTable(std::string_view searchList, std::string_view replaceList,
                              unsigned char separator, bool exactCase) {
  exactCase_ = exactCase;
  keys_.clear();
  values_.clear();
  const auto insert = [this](std::string_view key, std::string_view value) {
    // An empty key would match everywhere without moving ApplyTable forward, and IndexFirstBytes
    // reads the first byte of each key.
    if (key.empty()) return;
    // Before the first key greater than it: equal keys keep their order.
    const auto it =
        std::upper_bound(keys_.begin(), keys_.end(), key,
                         [this](std::string_view a, const std::string& b) { return Less(a, b); });
    // The offset is taken before the insertion invalidates the iterator; it puts the value at the
    // same index as its key.
    const auto at = it - keys_.begin();
    keys_.insert(it, std::string(key));
    values_.insert(values_.begin() + at, std::string(value));
  };

  if (separator == 0xFF) {
    insert(searchList, replaceList);
  } else {
    const char sep = static_cast<char>(separator);
    size_t s = 0, r = 0;
    while (s < searchList.size()) {
      size_t keyEnd = searchList.find(sep, s);
      if (keyEnd == std::string_view::npos) keyEnd = searchList.size();
      std::string_view value;
      // Keys beyond the last value get an empty one and are thus deleted from the text: a/b/c with
      // 1/2 removes c. An empty key still uses up its value, so later pairs stay aligned.
      if (r < replaceList.size()) {
        size_t valueEnd = replaceList.find(sep, r);
        if (valueEnd == std::string_view::npos) valueEnd = replaceList.size();
        value = replaceList.substr(r, valueEnd - r);
        r = valueEnd + 1;
      }
      insert(searchList.substr(s, keyEnd - s), value);
      s = keyEnd + 1;
    }
  }
  IndexFirstBytes();
}

// Each entry holds the index of the first key whose first byte is not below b. For the keys 1, 12
// and 3, the entries up to '1' are 0, those for '2' and '3' are 2, and later ones are 3. The keys
// must be sorted, since k only moves forward.
void ReplaceTable::IndexFirstBytes() {
  size_t k = 0;
  for (unsigned b = 0; b <= 256; ++b) {
    while (k < keys_.size() && Fold(static_cast<unsigned char>(keys_[k][0])) < b) ++k;
    firstKey_[b] = static_cast<std::uint32_t>(k);
  }
}

// Returns the index of the first key in sort order that matches at pos, or -1. A shorter key
// therefore wins over a longer one that begins with it: with 12 and 123, the text 1234 matches 12.
// Among equal keys the one listed first wins.
int ReplaceTable::MatchAt(const char* text, std::int32_t length, std::int32_t pos) const {
  if (pos >= length || keys_.empty()) return -1;
  // Keys starting with a smaller byte can never match here: skip them.
  const unsigned char first = Fold(static_cast<unsigned char>(text[pos]));
  for (size_t k = firstKey_[first]; k < keys_.size(); ++k) {
    const std::string& key = keys_[k];
    size_t i = 0;
    int order = 0;  // text against key: -1 smaller, 1 greater
    for (; i < key.size(); ++i) {
      if (pos + static_cast<std::int64_t>(i) >= length) {
        order = -1;
        break;
      }
      const unsigned char t = Fold(static_cast<unsigned char>(text[pos + i]));
      const unsigned char c = Fold(static_cast<unsigned char>(key[i]));
      if (t != c) {
        order = t < c ? -1 : 1;
        break;
      }
    }
    if (order == 0) return static_cast<int>(k);
    // The remaining keys are greater still. With the keys 12, 15 and 3, the text 14 passes 12 and
    // stops at 15.
    if (order < 0) return -1;
  }
  return -1;
}

bool ReplaceTable::ApplyTable(TextFixer& fixer) const {
  const scan::Lines in = fixer.InputLines();
  const char* text = in.Data();
  const std::int32_t length = in.Length();
  scan::TextWriter out(fixer.Output(), length);
  bool changed = false;
  std::int32_t pos = 0;
  while (pos < length) {
    const int k = MatchAt(text, length, pos);
    if (k >= 0) {
      // Values go straight to the output and are not searched again, so a/b with b/a swaps the two
      // letters.
      out.Put(values_[static_cast<size_t>(k)]);
      pos += static_cast<std::int32_t>(keys_[static_cast<size_t>(k)].size());
      changed = true;
    } else {
      // A miss copies the whole character, so no match is tried from the middle of one.
      in.CopyChar(pos, out);
    }
  }
  out.Finish();
  return changed;
}

}  // namespace velisto
