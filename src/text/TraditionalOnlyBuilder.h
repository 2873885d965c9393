#pragma once

#include <vector>

namespace velisto {

// The characters found only in traditional texts, in code point order: those
// that OpenCC's simplifying conversions (t2s, tw2s, hk2s) change, by their
// character dictionaries, and that GB2312 lacks. The build takes them from
// the installed OpenCC (tools/make-traditional-only) so that no run reads
// the dictionaries for them; a test checks that they are still what OpenCC
// gives. Empty when OpenCC's data cannot be read.
std::vector<char16_t> BuildTraditionalOnly();

}  // namespace velisto
