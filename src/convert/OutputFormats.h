#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/Book.h"
#include "convert/BookWriter.h"
#include "settings/ConversionSettings.h"

namespace velisto {

// What a format's writer is handed: the book, the user's settings as the
// writer copied them, and the staged place its output goes (a file for a
// format of one file, else a folder), beside its final name.
struct FormatJob {
  Book& Source;
  const ConversionSettings& Settings;
  const std::string& SourcePath;  // UTF-8
  const std::string& SaveFolder;  // UTF-8
  const std::string& Staged;
  const std::function<bool()>& Running;
  int Threads = 1;
};

using FormatWriter = WriteResult (*)(const FormatJob& job);

// One row of the output-format table.
struct OutputFormat {
  std::string_view Name;  // as help texts and messages call it
  // Put after the source file's own extension (".umd.epub"); empty for a
  // folder of loose files, which is named after the book alone.
  std::string_view Suffix;
  bool OneFile = true;
  // The book's threads its writer does without: loose files are written
  // sooner by the writer's own thread than handed to a helper beside the
  // reader's (WriterThreads in ConversionRun.cpp).
  int ThreadsHeldBack = 0;
  FormatWriter Write = nullptr;
};

// Every output format, in the order help texts list them.
std::span<const OutputFormat> OutputFormats();

// The row named name, or null.
const OutputFormat* FindOutputFormat(std::string_view name);

// The format a text book is written in under settings.
const OutputFormat& TextBookFormat(const ConversionSettings& settings);

// The format a book just read is written in: a picture book becomes an EPUB
// only when the EPUB can show its pictures, else a comic archive.
const OutputFormat& FormatForBook(const Book& book, const ConversionSettings& settings);

// The formats a book's output may take before the book is read (whether it
// is a picture book is not known yet). A picture book's EPUB is named as a
// text book's, so it adds only the comic archive, when picture books are
// converted.
std::vector<const OutputFormat*> FormatsBeforeReading(const ConversionSettings& settings);

}  // namespace velisto
