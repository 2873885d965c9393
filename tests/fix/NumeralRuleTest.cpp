/*
 * Checks rule 180, which rewrites a text that reads as a number in Chinese financial numerals and
 * leaves other texts alone. Each case goes through ApplyNumerals, and both the text and the change
 * flag are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "settings/FixRule.h"
#include "support/FixRuleRun.h"

namespace velisto {
namespace {

using test::Applied;

Applied ApplyNumerals(std::string_view text) { return test::ApplyToText(text, RuleOf(180)); }

TEST(NumeralRuleTest, WritesNumbersInUpperCaseNumerals) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"105", "壹佰零伍"},
      {"100", "壹佰"},
      {"1001", "壹仟零壹"},
      {"100000", "壹拾万"},
      {"1010000", "壹佰零壹万"},
      {"100000000", "壹亿"},
      {"1,234.5", "壹仟贰佰叁拾肆点伍"},
      {"0.5", "零点伍"},
      {".5", "点伍"},
      {"12345", "壹万贰仟叁佰肆拾伍"},
      {"10001", "壹万零壹"},
      {"100010000", "壹亿零壹万"},
      {"1010000000", "壹拾亿壹仟万"},
      {"1100000000000", "壹万壹仟亿"},
      {"007", "柒"},
      {"00000000000001", "壹"},
      {"1.2.3", "壹点叁"},
      {"0", "零"},
      {"000", "零"},
      {" 1 234 ", "壹仟贰佰叁拾肆"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Applied r = ApplyNumerals(c.text);
    // The flag is set even for the empty text, where input and result are equal.
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.text, c.expected);
  }
}

TEST(NumeralRuleTest, LeavesAnythingButANumberUnchanged) {
  // Thirteen digits convert in the test above, as 1100000000000 does, but fourteen significant
  // ones stay as they are.
  for (const std::string text : {"12\r\n", "12a", "abc", "-5", "壹佰", "12345678901234"}) {
    SCOPED_TRACE(text);
    const Applied r = ApplyNumerals(text);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.text, text);
  }
}

}  // namespace
}  // namespace velisto
