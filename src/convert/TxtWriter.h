#pragma once

#include <functional>
#include <string>

#include "book/TextBook.h"
#include "convert/ProjectWriter.h"

namespace velisto {

// The batch run's project writer: each book becomes TXT files, one per
// chapter or merged, ANSI or UTF-16LE, in a folder of its own or in one ZIP
// archive, named after the source file ("_1" to "_99" when the name is taken).
class TxtWriter : public ProjectWriter {
 public:
  WriteResult WriteProjectAsTxt(const std::string& sourcePath, TextBook& project,
                                const WriteContext& context) override;
  std::string ExistingOutput(const std::string& sourcePath, const WriteContext& context) override;
};

// Writes an opened book. outFolder (UTF-8, with a trailing "/") receives loose
// files; zipPath is the archive for ZIP output. running is asked before
// anything is written and before each chapter. With more than one thread,
// the files are written on a helper while the next chapters are prepared.
// Stopped when the run was stopped before (then nothing is made) or during
// the writing; Failed when the output could not be made or written whole
// (an archive is then not written at all; loose files written stay).
WriteResult WriteBookAsTxt(TextBook& book, const std::string& outFolder, const std::string& zipPath,
                    const std::function<bool()>& running, int threads = 1);

}  // namespace velisto
