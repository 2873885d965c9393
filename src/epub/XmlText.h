#pragma once

#include <string>
#include <string_view>

namespace velisto {

// Appends UTF-8 text to out as XML character data that may also stand in a
// double-quoted attribute: "&", "<", ">" and '"' become references. What
// would make the document invalid is dropped rather than refused, since it
// comes from books: bytes that are not UTF-8, control characters other than
// tab, LF and CR (C1 and DEL too, which HTML counts as errors), and
// U+FFFE/U+FFFF.
void AppendXmlText(std::string& out, std::string_view utf8);
std::string XmlText(std::string_view utf8);

// Whether UTF-8 text shows nothing: only white space (ASCII, no-break and
// ideographic spaces, zero-width ones) and what AppendXmlText drops.
bool IsBlankText(std::string_view utf8);

}  // namespace velisto
