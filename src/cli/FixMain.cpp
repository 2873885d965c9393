// velisto-fix: the text fixer on the command line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>
#include <optional>
#include <string>

#include "cli/FixOptions.h"
#include "platform/CodePageNames.h"
#include "cli/Printable.h"
#include "text/CodePages.h"
#include "fix/TextFixer.h"

#ifndef VELISTO_VERSION
#define VELISTO_VERSION "0"
#endif

namespace {

bool ReadAll(const std::string& file, std::string& text) {
  if (file.empty() || file == "-") {
    std::ostringstream in;
    in << std::cin.rdbuf();
    text = in.str();
    return !std::cin.bad();
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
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
    case FixOptions::Action::UsageError:
      std::fprintf(stderr, "velisto-fix: %s\n%s", PrintableOnTerminal(options.Error).c_str(),
                   FixUsage());
      return 2;
    case FixOptions::Action::Fix:
      break;
  }

  std::string text;
  if (!ReadAll(options.File, text)) {
    std::fprintf(stderr, "velisto-fix: cannot read %s\n", PrintableOnTerminal(options.File).c_str());
    return 1;
  }
  std::string out;
  try {
    // UTF-8 text is worked on as UTF-8: every character is kept.
    std::optional<HeldAsUtf8> held;
    if (options.Utf8) held.emplace();
    TextFixer fixer;
    fixer.SetWholeText(options.Utf8 ? AnsiFromUtf8(text) : text);
    fixer.ApplyRules(options.Rules);
    out = fixer.ResultText();
  } catch (const std::bad_alloc&) {
    // A rule whose result outgrows the memory: nothing is written.
    std::fprintf(stderr, "velisto-fix: out of memory\n");
    return 1;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
