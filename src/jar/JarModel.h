#pragma once

#include <span>
#include <string>

#include "text/TextKind.h"

namespace velisto {

// The known layouts of JAR e-book makers; -1 for a JAR that is none of them.
using JarModel = int;
inline constexpr JarModel kNoJarModel = -1;

// How a layout keeps its chapter list.
enum class JarIndexKind {
  RecordsWithVersion,     // Java data-output strings: version, title, count, chapters
  RecordsWithoutVersion,  // the same without the version
  TextIndex,              // "index.txt": count, then title and "/entry" lines, UTF-16LE
  TitleLines,             // one title per line, chapter n in "ebook\txt\n.txt"
};

struct JarModelParameters {
  JarModel Model;
  const char* IndexEntry;   // ANSI entry name, "\\" for folders
  const char* ReaderClass;  // written into the JAD descriptor
  int ChapterKind;          // TextKind of chapter entries
  JarIndexKind Index;
  bool CopyChaptersUndecoded;
};

std::span<const JarModelParameters> JarModels();
// The parameters of a model; model 0's for anything unknown.
const JarModelParameters& ParametersOf(JarModel model);

}  // namespace velisto
