#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "epub/VerticalText.h"

namespace velisto {
namespace {

TEST(VerticalText, CurlyQuotesBecomeCornerBracketsAndNothingElseChanges) {
  struct Case {
    std::string Text, Upright;
  };
  const std::vector<Case> cases = {
      {"他说：“她问‘为什么’。”", "他说：「她问『为什么』。」"},
      {"“”‘’", "「」『』"},
      // Marks the font's vertical forms set upright, and straight quotes.
      {"「已是」『直排』，。、……——《书》\"a\" 'b'", "「已是」『直排』，。、……——《书》\"a\" 'b'"},
      // Other characters beginning E2 80 stay: dashes, the line separator.
      {"—\u2028‐‖†", "—\u2028‐‖†"},
      {"\xE2\x80", "\xE2\x80"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UprightPunctuation(c.Text), c.Upright) << c.Text;
}

}  // namespace
}  // namespace velisto
