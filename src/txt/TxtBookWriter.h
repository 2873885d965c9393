#pragma once

#include "writer/OutputFormats.h"

namespace velisto {

// The output-format table's TXT writers: files in a folder of their own, or
// entries of one ZIP archive.
WriteResult WriteLooseTxt(const FormatJob& job);
WriteResult WriteZippedTxt(const FormatJob& job);

}  // namespace velisto
