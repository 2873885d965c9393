#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/ZipArchive.h"

namespace velisto {

// An archive entry's bytes deflated with libdeflate, whole, into out (whose
// buffer is reused), for AddEntry to take as compressed ahead: several times
// faster than zlib's streaming deflate at its default level and no larger
// than it, give or take 1%, on the texts books hold (GBK, UTF-16, UTF-8);
// quick, at libdeflate's fastest level, 3 to 6% larger in about 60% of the
// time. Any thread. Memory running out throws std::bad_alloc (so does the
// next).
void DeflateWhole(const void* bytes, std::size_t size, ZipArchive::Deflated& out,
                  bool quick = false);

// One whole zlib stream inflated with libdeflate into out, which has room
// for capacity bytes: the number of bytes it gave, or nothing when the
// stream is damaged or gives more than capacity (zlib's inflate, which keeps
// what came before the damage, is then the way). Bytes after the stream's
// end are ignored, as zlib ignores them. Any thread; memory running out
// throws std::bad_alloc.
std::optional<std::size_t> InflateZlibWhole(const void* bytes, std::size_t size, void* out,
                                            std::size_t capacity);

// zlib's CRC-32 and Adler-32 of bytes, carried on from `from` (0 and 1
// start them), as libdeflate computes them: the same sums, several times
// sooner.
std::uint32_t Crc32(std::uint32_t from, const void* bytes, std::size_t size);
std::uint32_t Adler32(std::uint32_t from, const void* bytes, std::size_t size);

}  // namespace velisto
