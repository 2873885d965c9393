#pragma once

#include <string>
#include <string_view>

#include "platform/Charsets.h"

namespace velisto::test {

// Texts are written in UTF-8 here; these give them as an old book or an ANSI
// output holds them, and back.
inline std::string Gbk(std::string_view utf8) { return Recode(utf8, kCodePageUtf8, kCodePageGbk); }
inline std::string FromGbk(std::string_view gbk) {
  return Recode(gbk, kCodePageGbk, kCodePageUtf8);
}

}  // namespace velisto::test
