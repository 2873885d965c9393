// velisto-fix: the text fixer on the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <string>

#include "cli/FixOptions.h"
#include "cli/InPlaceFile.h"
#include "cli/Printable.h"
#include "fix/FixRuleNames.h"
#include "fix/TextFixer.h"
#include "platform/Charsets.h"
#include "platform/CodePageNames.h"
#include "platform/FileSystem.h"

#ifndef VELISTO_VERSION
#define VELISTO_VERSION "0"
#endif

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void Complain(const std::string& text) {
  std::fprintf(stderr, "velisto-fix: %s\n", velisto::PrintableOnTerminal(text).c_str());
}

// The whole input; "" in error (with the reason) when it cannot be read.
bool ReadAll(const std::string& file, std::string& text, std::string& error) {
  if (file.empty() || file == "-") {
    std::ostringstream in;
    in << std::cin.rdbuf();
    text = in.str();
    if (std::cin.bad()) error = "cannot read standard input";
    return !std::cin.bad();
  }
  // A folder, a device or a missing file is told as such, never read.
  error = velisto::ProbePath(file) < 0 ? "is a folder" : velisto::UnreadableFileReason(file);
  if (!error.empty()) {
    error = file + ": " + error;
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.bad() && in.is_open()) return true;
  error = file + ": " + std::strerror(errno);
  return false;
}

// Text that decodes as UTF-8 and holds characters beyond ASCII is hardly GBK.
bool LooksLikeUtf8(std::string_view text) {
  bool wide = false;
  for (const char c : text) wide = wide || static_cast<unsigned char>(c) >= 0x80;
  return wide && velisto::InvalidUtf8At(text) == std::string_view::npos;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velisto;
  const FixOptions options = ParseFixOptions(argc, argv);
  switch (options.What) {
    case FixOptions::Action::Help:
      std::fputs(FixUsage(), stdout);
      return 0;
    case FixOptions::Action::Version:
      std::printf("velisto-fix %s\n", VELISTO_VERSION);
      return 0;
    case FixOptions::Action::ListRules:
      for (const FixRuleName& rule : FixRuleNames())
        std::printf("%d  %s%s%s\n", rule.Code, rule.Name, *rule.Parameters ? "; " : "",
                    rule.Parameters);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case FixOptions::Action::UsageError:
      Complain(options.Error);
      std::fputs(kFixHint, stderr);
      return 2;
    case FixOptions::Action::Fix:
      break;
  }

  std::string text, error;
  if (!ReadAll(options.File, text, error)) {
    Complain(error);
    return 1;
  }
  const std::string name =
      options.File.empty() || options.File == "-" ? "standard input" : options.File;
  // A byte-order mark says UTF-8 whatever the options say; it is written back.
  const bool marked = text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
  if (marked) text.erase(0, kByteOrderMark.size());
  const bool utf8 = options.Utf8 || marked;
  if (utf8) {
    const size_t bad = InvalidUtf8At(text);
    if (bad != std::string::npos) {
      Complain(name + ": not valid UTF-8 at byte " +
               std::to_string(bad + (marked ? kByteOrderMark.size() : 0)));
      return 1;
    }
  } else if (LooksLikeUtf8(text)) {
    Complain("warning: " + name + " looks like UTF-8; use --utf8");
  }
  std::string out;
  try {
    // The fixer works on UTF-8: ANSI text is decoded from the code page and
    // encoded back, and its lines are measured in that code page either way.
    const int codePage = ProcessAnsiCodePage();
    TextFixer fixer(codePage, utf8 ? kCodePageUtf8 : codePage);
    fixer.SetWholeText(utf8 ? text : Recode(text, codePage, kCodePageUtf8));
    fixer.ApplyRules(options.Rules);
    out = utf8 ? std::string(fixer.ResultText())
               : Recode(fixer.ResultText(), kCodePageUtf8, codePage);
  } catch (const std::bad_alloc&) {
    // A rule whose result outgrows the memory: nothing is written.
    Complain("out of memory");
    return 1;
  }
  if (marked) out.insert(0, kByteOrderMark);
  if (options.InPlace) {
    if (WriteInPlace(options.File, out, error)) return 0;
    Complain(options.File + ": " + error);
    return 1;
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    Complain(std::string("cannot write the output: ") + std::strerror(errno));
    return 1;
  }
  return 0;
}
