/*
 * Builds the help of velisto-info and parses its arguments in one pass from left to right. Help,
 * version or the first error ends the pass; otherwise the inputs are gathered in order, and at
 * least one is required. Paths are not looked at here, so whether --cover meets exactly one book
 * is left to the caller, who knows it after scanning the folders.
 */
#include "cli/InfoOptions.h"

#include "formats/StandardFormats.h"

namespace velisto {

// The format names come from the reader table, so a reader added there shows up in this sentence;
// the list of "format" values further down is fixed text and has to be kept in step by hand.
std::string InfoUsage() {
  const std::string formats = ReaderNames(StandardReaders(), " and ");
  return "Usage: velisto-info [--cover FILE] FILE|FOLDER...\n"
         "Tells what " +
         formats +
         " e-books hold, without converting them: one JSON object a\n"
         "line for each book, in the order given (a FOLDER stands for every book below\n"
         "it, in sorted order). No book's text is inflated, so it is quick enough for\n"
         "a whole library.\n"
         "\n"
         "      --cover FILE  also writes the book's cover picture, its bytes as the\n"
         "                    book holds them, to FILE (one book only)\n"
         "  -h, --help        shows this help\n"
         "  -V, --version     shows the version\n"
         "\n"
         "Each object has: source (the path given), format (\"umd\", \"jar\"; null for\n"
         "a file of another kind), layout (\"text\" or \"pictures\" for a UMD book,\n"
         "\"jar-0\" to \"jar-8\" for the layouts of the JAR e-book makers), title,\n"
         "author, publisher, date, kind (what the book is filed under), chapters,\n"
         "pictures, cover ({\"type\", \"width\", \"height\", \"bytes\"}: type \"jpeg\",\n"
         "\"png\", \"gif\", \"bmp\" or \"unknown\") and reason (why the file is not a\n"
         "book, null for a book). What a book does not say is null.\n"
         "\n"
         "Exit status: 0 every file is a book, 1 some are not (or a folder could not\n"
         "be read, or --cover's book has no cover or it could not be written), 2\n"
         "usage error.\n";
}

InfoOptions ParseInfoOptions(int argc, char** argv) {
  InfoOptions options;
  // Turns the options read so far into a usage error and returns a copy, for use as a branch's
  // last statement.
  const auto usage = [&options](std::string message) {
    options.What = InfoOptions::Action::UsageError;
    options.Error = std::move(message);
    return options;
  };
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!onlyFiles && arg == "--") {
      onlyFiles = true;
    } else if (!onlyFiles && (arg == "-h" || arg == "--help")) {
      options.What = InfoOptions::Action::Help;
      return options;
    } else if (!onlyFiles && (arg == "-V" || arg == "--version")) {
      options.What = InfoOptions::Action::Version;
      return options;
    } else if (!onlyFiles && (arg == "--cover" || arg.starts_with("--cover="))) {
      if (arg == "--cover" && i + 1 >= argc) return usage("--cover needs a FILE");
      // The 8 is the length of "--cover=", so "--cover=c.png" gives "c.png". The separate form
      // takes the next argument even when it starts with "-". A repeated --cover replaces the
      // earlier one.
      options.CoverFile = arg == "--cover" ? argv[++i] : arg.substr(8);
      // An empty CoverFile means that no cover is wanted, so an empty value has to be refused here
      // or the option would be silently ignored.
      if (options.CoverFile.empty()) return usage("--cover needs a FILE");
    } else if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short for this test and is kept as an input path.
      return usage("unknown option '" + arg + "'");
    } else {
      options.Inputs.push_back(arg);
    }
  }
  if (options.Inputs.empty()) return usage("no FILE given");
  return options;
}

}  // namespace velisto
