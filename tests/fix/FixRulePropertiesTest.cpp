// Properties every fix rule keeps, tried over random texts: no rule splits a
// CR LF pair or a character, none drops a character it is not there to
// remove, and text whose lines end in LF alone or CR alone keeps that form.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fix/FixRuleCodes.h"
#include "fix/TextFixer.h"
#include "platform/CodePageNames.h"
#include "settings/FixRule.h"
#include "support/FixRuleSamples.h"
#include "text/Utf8Characters.h"

namespace velisto {
namespace {

using test::AllRules;
using test::BreakOf;
using test::Form;
using test::RandomText;

// What a rule is there to change, so that the checks leave it out.
bool DropsLines(const FixRule& rule) { return rule.Type == 188 || rule.Type == 189; }
bool ReplacesOrMarks(const FixRule& rule) { return rule.Type >= 181 && rule.Type <= 184; }
bool ChangesLetters(const FixRule& rule) { return rule.Type >= 174 && rule.Type <= 177; }
// HTML to text makes its breaks from tags, in CR LF whatever the page's own.
bool WritesCrLf(const FixRule& rule) { return rule.Type == 186; }

// The one split of a CR LF the old converter's example for rule 115 keeps
// (a\r\n\r\n\r\nb gives a\r\n\nb): a run of breaks that ends in a CR LF
// with one byte after it.
bool KnownSplit(const FixRule& rule, std::string_view text) {
  const size_t n = text.size();
  return rule.Type == 115 && n >= 5 && text.substr(n - 3, 2) == "\r\n" &&
         (text[n - 4] == '\n' || text[n - 4] == '\r');
}

// Bytes beyond ASCII that start no whole UTF-8 sequence: a character cut,
// or one of the broken pieces the texts are made with.
int BrokenBytes(std::string_view text) {
  int broken = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8CharacterBytes(text, i);
    broken += n == 1 && static_cast<unsigned char>(text[i]) >= 0x80;
    i += n;
  }
  return broken;
}

// How often whole characters of `piece` stand in the text.
int Count(std::string_view text, std::string_view piece) {
  int count = 0;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, piece.size(), piece) == 0) {
      ++count;
      i += piece.size();
    } else {
      i += Utf8CharacterBytes(text, i);
    }
  }
  return count;
}

// The bytes, printable ones as they are and the others in hex.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '\\') {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      shown += hex;
    }
  }
  return shown;
}

TEST(FixRulePropertiesTest, NoRuleSplitsACharacterOrABreakDropsWhatItIsNotForOrChangesTheForm) {
  const std::string jia = "甲";
  const std::string yi = "一";
  const std::string other = "乤";
  std::mt19937 random(17);
  std::vector<std::pair<Form, std::string>> texts = {{Form::CrLf, ""}};
  for (Form form : {Form::CrLf, Form::Lf, Form::Cr})
    for (int i = 0; i < 200; ++i) texts.emplace_back(form, RandomText(random, form));

  for (const FixRule& rule : AllRules()) {
    for (const auto& [form, text] : texts) {
      SCOPED_TRACE(::testing::Message() << "rule " << rule.Type << "/" << rule.Param1 << " on \""
                                        << Shown(text) << "\"");
      TextFixer fixer(kCodePageGbk, kCodePageGbk);
      fixer.SetWholeText(text);
      const bool changed = fixer.ApplyRules(std::span(&rule, 1));
      const std::string_view out = fixer.ResultText();
      if (!changed) {
        ASSERT_EQ(out, text) << "no change reported, yet the text changed";
        continue;
      }
      ASSERT_LE(BrokenBytes(out), BrokenBytes(text))
          << "a character cut in \"" << Shown(out) << "\"";
      // Line breaks keep their form: LF or CR alone, or CR LF whole. A text
      // without any takes CR LF.
      const bool hasCr = out.find('\r') != std::string_view::npos;
      const bool hasLf = out.find('\n') != std::string_view::npos;
      const bool formed = text.find_first_of("\r\n") != std::string::npos && !WritesCrLf(rule);
      if (form == Form::Lf && formed) {
        ASSERT_FALSE(hasCr) << Shown(out);
      }
      if (form == Form::Cr && formed) {
        ASSERT_FALSE(hasLf) << Shown(out);
      }
      if ((form == Form::CrLf || !formed) && !KnownSplit(rule, text)) {
        for (size_t i = 0; i < out.size(); ++i) {
          const bool pairedCr = out[i] != '\r' || (i + 1 < out.size() && out[i + 1] == '\n');
          const bool pairedLf = out[i] != '\n' || (i > 0 && out[i - 1] == '\r');
          ASSERT_TRUE(pairedCr && pairedLf)
              << "a break split at " << i << " of \"" << Shown(out) << "\"";
        }
      }
      // Characters no rule here removes are all still there, also after a 0 byte.
      if (!DropsLines(rule) && !ReplacesOrMarks(rule)) {
        ASSERT_EQ(Count(out, jia), Count(text, jia)) << Shown(out);
        ASSERT_EQ(Count(out, yi), Count(text, yi)) << Shown(out);
        if (!ChangesLetters(rule)) {
          ASSERT_EQ(Count(out, other), Count(text, other)) << Shown(out);
        }
      }
    }
  }
}

}  // namespace
}  // namespace velisto
