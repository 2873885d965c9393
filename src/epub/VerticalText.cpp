#include "epub/VerticalText.h"

#include <array>
#include <utility>

namespace velisto {
namespace {

using namespace std::string_view_literals;

// Each is three bytes of UTF-8, so a mark is replaced where it stands.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kUprightForms = {{
    {"\u201C"sv, "\u300C"sv},  // “ 「
    {"\u201D"sv, "\u300D"sv},  // ” 」
    {"\u2018"sv, "\u300E"sv},  // ‘ 『
    {"\u2019"sv, "\u300F"sv},  // ’ 』
}};

}  // namespace

std::string UprightPunctuation(std::string_view utf8) {
  std::string out(utf8);
  // All four begin E2 80: one look for that finds every one.
  for (std::size_t at = out.find("\xE2\x80"); at != std::string::npos;
       at = out.find("\xE2\x80", at + 1)) {
    for (const auto& [from, to] : kUprightForms)
      if (out.compare(at, from.size(), from) == 0) {
        out.replace(at, from.size(), to);
        break;
      }
  }
  return out;
}

}  // namespace velisto
