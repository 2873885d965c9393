#pragma once

#include <cstddef>

#include "platform/ZipArchive.h"

namespace velisto {

// An archive entry's bytes deflated with libdeflate, whole, into out (whose
// buffer is reused), for AddEntry to take as compressed ahead: several times
// faster than zlib's streaming deflate at its default level and no larger
// than it, give or take 1%, on the texts books hold (GBK, UTF-16, UTF-8).
// Any thread.
void DeflateWhole(const void* bytes, std::size_t size, ZipArchive::Deflated& out);

}  // namespace velisto
