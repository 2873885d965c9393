#pragma once

#include <zip.h>

#include <string>

namespace velisto {

// A libzip source that a new archive is written through to the file at path
// (UTF-8): in a new file beside it, under a staging name, which takes path's
// name (replacing what had it) only when libzip commits the archive whole.
//
// libzip writes an archive in pieces of a few KiB and goes back over each
// entry's header once the entry is written. Straight to a file that is three
// system calls an entry and more; here the pieces gather in a buffer that is
// written a MiB at a time, and a header that is rewritten is still in it.
//
// With InPlace, the archive is written straight into the file at path,
// which must be the caller's alone (a staged file, empty or not there yet):
// no second name, and no rename over the file, which the file system would
// answer by writing the file out at once. An archive that is not committed
// leaves that file empty, or not there when it was not.
//
// The source never reads: an archive opened through it starts empty
// (ZIP_CREATE). Nothing thrown leaves its callback: memory running out fails
// the command with ZIP_ER_MEMORY (see ZipCallbacks.h). Null when it cannot
// be made (error tells why).
enum class ZipTargetWrite { Beside, InPlace };
zip_source_t* NewZipFileTarget(const std::string& path, zip_error_t* error,
                               ZipTargetWrite how = ZipTargetWrite::Beside);

}  // namespace velisto
