#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velisto {

class TextFixer;

// A sorted find-and-replace table: keys in ascending order (unsigned bytes,
// ASCII letters lowered unless the case is exact), the i-th value replacing
// the i-th key. At a text position the first key that matches wins, so with
// keys "a" and "ab" the text "abc" matches "a".
class ReplaceTable {
 public:
  // Splits both lists at separator (0xFF: the two strings are one pair) and
  // inserts every non-empty key in order; missing values are empty.
  void BuildTable(std::string_view searchList, std::string_view replaceList,
                  unsigned char separator, bool exactCase);
  void Clear();
  bool Empty() const { return keys_.empty(); }

  // The index of the key that matches text at pos, or -1.
  int MatchAt(const char* text, std::int32_t length, std::int32_t pos) const;
  // Replaces every match in the fixer's input, copying other characters, into
  // its output. True when anything was replaced.
  bool ApplyTable(TextFixer& fixer) const;

  const std::vector<std::string>& Keys() const { return keys_; }
  const std::vector<std::string>& Values() const { return values_; }

 private:
  unsigned char Fold(unsigned char c) const {
    return (!exactCase_ && c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
  }
  bool Less(std::string_view a, std::string_view b) const;
  void IndexFirstBytes();

  std::vector<std::string> keys_;
  std::vector<std::string> values_;
  bool exactCase_ = true;
  // firstKey_[b]: the first key whose first byte (folded) is not below b.
  std::array<std::uint32_t, 257> firstKey_{};
};

}  // namespace velisto
