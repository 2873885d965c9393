#pragma once

#include <bitset>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/TextBuffer.h"

namespace velisto {

// Simplified and traditional Chinese, mapped by words with OpenCC, whose
// phrase dictionaries pick the right one of the forms a character stands for
// (头发 → 頭髮 but 发现 → 發現, 范围 → 範圍 but 范仲淹 stays).

// The form a text is mapped to.
enum class ChineseForm {
  Simplified,    // 简体: OpenCC's t2s (tw2s, tw2sp or hk2s from such text)
  Traditional,   // 繁体, OpenCC's standard forms: s2t
  Taiwan,        // 台湾正体: s2tw, every character of which Big5 holds
  TaiwanIdioms,  // 台湾正体 with Taiwan's words (软件 → 軟體): s2twp
  HongKong,      // 香港繁体: s2hk
};

// Where a text to be simplified comes from.
enum class ChineseOrigin { Any, Taiwan, TaiwanIdioms, HongKong };

struct ScriptMapping {
  ChineseForm To = ChineseForm::Simplified;
  ChineseOrigin From = ChineseOrigin::Any;
  bool operator==(const ScriptMapping&) const = default;
};

// One of OpenCC's conversions, loaded once per process and shared by every
// thread (OpenCC's converters are safe to share).
class ScriptConverter {
 public:
  // The converter of a mapping, made on first use.
  static const ScriptConverter& For(ScriptMapping mapping);

  // Why OpenCC could not load the conversion ("" when it could); such a
  // converter leaves every text as it is.
  const std::string& Failure() const { return failure_; }
  // The OpenCC configuration's file name ("s2t.json").
  const std::string& Configuration() const { return configuration_; }

  // The UTF-8 text mapped. Bytes that are not UTF-8 stay as they are, the
  // text between them mapped. To simplified characters, a text that holds no
  // character found only in traditional texts (every character of a
  // simplified text is in GB2312) is left exactly as it is.
  std::string Convert(std::string_view utf8) const;
  // The same in place.
  void Convert(TextBuffer& text) const;
  // Many short texts (titles) at once, each mapped as Convert maps it.
  void ConvertAll(std::vector<std::string*> texts) const;

  // Whether the text holds a character that only traditional texts use:
  // one the simplifying conversions change and GB2312 lacks.
  static bool HoldsTraditionalOnly(std::string_view utf8);
  // count UTF-16LE units decoded into UTF-8 after what out holds (a lone
  // surrogate as "?", as the converters have it), in the same pass telling
  // whether they hold such a character.
  static bool DecodeUtf16LeNoting(const void* units, std::size_t count, TextBuffer& out);

  ScriptConverter(const ScriptConverter&) = delete;
  ScriptConverter& operator=(const ScriptConverter&) = delete;
  ~ScriptConverter();

 private:
  explicit ScriptConverter(ScriptMapping mapping);
  static const std::bitset<0x10000>& TraditionalOnly();
  std::string ConvertValid(std::string_view utf8) const;

  ScriptMapping mapping_;
  std::string configuration_;
  std::string failure_;
  void* opencc_ = nullptr;
};

// The fixer's rules of these conversions: to simplified, to traditional
// (standard forms), and to Taiwan's forms for Big5.
std::string MapToSimplified(const char* text, int length);
std::string MapToTraditional(const char* text, int length);
std::string GbkToBig5Traditional(const char* text, int length);

}  // namespace velisto
