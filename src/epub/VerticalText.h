#pragma once

#include <string>
#include <string_view>

namespace velisto {

// UTF-8 text as vertical writing needs it. The font's vertical forms set
// most marks upright (。，、「」《》…… and the like, which a reader lays out
// as they are); the curly quotes have none and lie on their side in a
// column, so they become the corner brackets of vertical Chinese books:
// “” as 「」 and ‘’ as 『』. Nothing else changes.
std::string UprightPunctuation(std::string_view utf8);

}  // namespace velisto
