/*
 * Returns valid UTF-8 names unchanged, plain ASCII included, and recodes any other name whole.
 */
#include "text/FileNameText.h"

#include "platform/Charsets.h"

namespace velisto {

std::string Utf8FromFileName(std::string_view name) {
  if (InvalidUtf8At(name) == std::string_view::npos) return std::string(name);
  return Recode(name, ProcessAnsiCodePage(), kCodePageUtf8);
}

}  // namespace velisto
