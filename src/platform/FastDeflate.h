#pragma once

#include <cstddef>

#include "platform/ZipArchive.h"

namespace velisto {

// An archive entry's bytes deflated with libdeflate, whole, into out (whose
// buffer is reused), for AddEntry to take as compressed ahead: several times
// faster than zlib's streaming deflate at its default level and about as
// small, for entries made whole in memory, such as an EPUB's documents. Any
// thread.
void DeflateWhole(const void* bytes, std::size_t size, ZipArchive::Deflated& out);

}  // namespace velisto
