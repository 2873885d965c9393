#pragma once

#include "reader/ReaderTable.h"
#include "writer/OutputFormats.h"

namespace velisto {

// The readers the program knows, entered when it starts.
ReaderTable StandardReaders();

// The output formats the program writes: TXT files loose or in a ZIP
// archive, EPUB books and comic archives.
OutputFormatTable StandardOutputFormats();

}  // namespace velisto
