#include "platform/FastDeflate.h"

#include <libdeflate.h>

#include <memory>
#include <new>

namespace velisto {
namespace {

// On the UTF-8 of Chinese books, libdeflate's level 4 comes within 1% of
// zlib's level 6 in size at three times its speed (level 6: 0.4% smaller,
// twice the speed of zlib).
constexpr int kLevel = 4;

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

libdeflate_compressor* Compressor() {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
      libdeflate_alloc_compressor(kLevel));
  if (!compressor) throw std::bad_alloc();
  return compressor.get();
}

}  // namespace

void DeflateWhole(const void* bytes, std::size_t size, ZipArchive::Deflated& out) {
  libdeflate_compressor* compressor = Compressor();
  out.ContentSize = size;
  out.Bytes.resize(libdeflate_deflate_compress_bound(compressor, size));
  const std::size_t n =
      libdeflate_deflate_compress(compressor, bytes, size, out.Bytes.data(), out.Bytes.size());
  out.Bytes.resize(n);
  out.Ok = n > 0 || size == 0;
  out.Crc = out.Ok ? libdeflate_crc32(0, bytes, size) : 0;
}

}  // namespace velisto
