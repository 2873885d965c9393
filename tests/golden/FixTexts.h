#pragma once

#include <string>
#include <vector>

namespace velisto::golden {

// A text for velisto-fix: its bytes, and the options it is read with.
struct FixText {
  std::string Id;  // the manifest's book column
  std::string Bytes;
  std::vector<std::string> Options;
};

// GBK with CR LF and with LF, UTF-8 with LF (--utf8) and with a byte-order
// mark and CR, and Big5 bytes read as GBK, all of the same passages.
std::vector<FixText> FixTexts();

}  // namespace velisto::golden
