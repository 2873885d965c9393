// Texts held as UTF-8 give what texts held as GBK give: the script mappings
// and a whole chapter's preparation, over random texts GBK can hold,
// compared byte for byte once the GBK result is read as UTF-8.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fix/FixRuleText.h"
#include "fix/TextFixer.h"
#include "platform/Charsets.h"
#include "platform/CodePageNames.h"
#include "settings/ConversionSettings.h"
#include "support/FixRuleSamples.h"
#include "text/ChineseScript.h"
#include "text/CodePages.h"
#include "text/EncodedText.h"
#include "text/TextKind.h"
#include "writer/ChapterText.h"

namespace velisto {
namespace {

using test::Form;

std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    shown += b >= 0x20 && b < 0x7F && c != '\\' ? std::string(1, c) : hex;
  }
  return shown;
}

// Random GBK texts in every break form, the empty text and single bytes, and
// traditional and simplified characters for the mappings.
std::vector<std::string> GbkTexts() {
  std::mt19937 random(29);
  std::vector<std::string> texts = {"", "a", "\r", "\n", "\r\n"};
  for (Form form : {Form::CrLf, Form::Lf, Form::Cr})
    for (int i = 0; i < 150; ++i) texts.push_back(test::RandomText(random, form));
  for (const char* utf8 : {"後來為國「引号」", "后来为国“引号”", "髮與發，乾與干\r\n臺灣", "〇々"})
    texts.push_back(utf8);
  for (std::string& text : texts) text = Recode(text, kCodePageUtf8, kCodePageGbk);
  return texts;
}

TEST(Utf8TextPathTest, TheScriptMappingsGiveOnUtf8WhatTheyGiveOnGbk) {
  using Mapping = void (*)(TextBuffer&);
  for (const auto& [name, map] :
       {std::pair<const char*, Mapping>{"simplified", MapToSimplified},
        std::pair<const char*, Mapping>{"traditional", MapToTraditional}}) {
    for (const std::string& text : GbkTexts()) {
      SCOPED_TRACE(::testing::Message() << name << " on \"" << Shown(text) << "\"");
      TextBuffer gbk;
      gbk.Assign(text);
      map(gbk);
      TextBuffer utf8;
      utf8.Assign(Utf8FromAnsi(text));
      {
        const HeldAsUtf8 held;
        map(utf8);
      }
      ASSERT_EQ(std::string(utf8.View()), Utf8FromAnsi(gbk.View()));
    }
  }
}

TEST(Utf8TextPathTest, MappingChangesHanCharactersOnlyAndLeavesPunctuation) {
  const struct {
    const char* text;
    const char* simplified;
    const char* traditional;
  } cases[] = {
      {"「引號」『書名』", "「引号」『书名』", "「引號」『書名』"},
      {"“后来”‘云’", "“后来”‘云’", "“後來”‘雲’"},
      {"〇 々 ﹁﹂《》", "〇 々 ﹁﹂《》", "〇 々 ﹁﹂《》"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (bool utf8 : {false, true}) {
      const auto mapped = [&](void (*map)(TextBuffer&)) {
        TextBuffer text;
        text.Assign(utf8 ? std::string(c.text) : AnsiFromUtf8(c.text));
        if (utf8) {
          const HeldAsUtf8 held;
          map(text);
          return std::string(text.View());
        }
        map(text);
        return Utf8FromAnsi(text.View());
      };
      EXPECT_EQ(mapped(MapToSimplified), c.simplified) << (utf8 ? "UTF-8" : "GBK");
      EXPECT_EQ(mapped(MapToTraditional), c.traditional) << (utf8 ? "UTF-8" : "GBK");
    }
  }
}

// A chapter stored as UTF-16, prepared as TXT output prepares it: HTML to
// text, the stored clean-up rules, and the mapping the settings choose.
TEST(Utf8TextPathTest, APreparedChapterIsTheSameHeldEitherWay) {
  ConversionSettings tidy;
  tidy.FixText = 1;
  tidy.FixRulesText = "115\n111 1 1\n" + AnsiFromUtf8("181 |甲|乙");
  ConversionSettings traditional;
  traditional.CodePageOut = "traditional";
  const std::pair<const char*, const ConversionSettings*> settingsCases[] = {
      {"default", nullptr}, {"clean-up rules", &tidy}, {"traditional", &traditional}};
  std::vector<std::string> texts = GbkTexts();
  texts.push_back(AnsiFromUtf8("<p>一<br>&amp;&nbsp;甲</p>\r\n<b>後來</b>"));
  for (const auto& [name, chosen] : settingsCases) {
    ConversionSettings settings = chosen ? *chosen : ConversionSettings{};
    // As the writer does: the stored rules become the book's.
    settings.FixRules = ParseFixRuleList(settings.FixRulesText);
    for (const bool html : {false, true}) {
      for (const std::string& gbk : texts) {
        SCOPED_TRACE(::testing::Message()
                     << name << (html ? " html" : "") << " on \"" << Shown(gbk) << "\"");
        const std::string utf16 = [&] {
          const std::u16string units = DecodeToUtf16(gbk.substr(0, gbk.find('\0')), kCodePageGbk);
          return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
        }();
        // Content the caller keeps, or hands over (which may be mapped
        // while still UTF-16).
        const auto prepare = [&](bool handOver) {
          auto content = std::make_unique<EncodedText>();
          content->LoadBytes(utf16.data(), static_cast<std::int32_t>(utf16.size()), kKindUtf16LeBom,
                             0);
          content->FileName = html ? "a.htm" : "a.txt";
          if (handOver)
            return std::string(PrepareChapterText(std::move(content), settings, nullptr)->View());
          return std::string(PrepareChapterText(*content, settings, nullptr)->View());
        };
        const std::string fromGbk = Utf8FromAnsi(prepare(false));
        for (const bool handOver : {false, true}) {
          std::string fromUtf8;
          {
            const HeldAsUtf8 held;
            fromUtf8 = prepare(handOver);
          }
          ASSERT_EQ(fromUtf8, fromGbk) << (handOver ? "handed over" : "kept");
        }
      }
    }
  }
}

}  // namespace
}  // namespace velisto
