#pragma once

#include <string>
#include <string_view>

namespace velisto {

// Titles as books have always given them to their writers: each held text
// goes through UTF-16 and back (ending at a 0 unit), and a chapter's title is
// kept to 127 units (126 where the cut would split a surrogate pair). Output
// names and EPUB titles depend on it, so the cut is part of the book.
std::string KeptTitle(std::string_view held);
std::string KeptChapterTitle(std::string_view held);

// True for a chapter title at the kept length, which may have been cut.
bool TitleMayHaveBeenCut(const std::string& heldTitle);

}  // namespace velisto
