#include "platform/FastDeflate.h"

#include <libdeflate.h>

#include <memory>
#include <new>

namespace velisto {
namespace {

// The fastest level whose archives are no larger than zlib's level 6 makes
// them, give or take 1%. Measured on entries of about 10 KB: Chinese message
// catalogs in GBK and UTF-8 (level 2: +0.1% and +0.6%; level 1: +2.7% and
// +4.2%) and the benchmark's large book in GBK and UTF-16 (level 2: -0.5% and
// -1.0%, at 10 and 7 times zlib's speed).
constexpr int kLevel = 2;
// The fastest: on UTF-8 Chinese texts 3% (prose) to 6% (a random text)
// larger than level 2, in 57% of its time.
constexpr int kQuickLevel = 1;

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Each thread keeps one of each level, made when first wanted: memory that
// ran out then fails that call alone, and the next one tries again.
libdeflate_compressor* Compressor(bool quick) {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressors[2];
  std::unique_ptr<libdeflate_compressor, CompressorFree>& compressor = compressors[quick ? 1 : 0];
  if (!compressor) compressor.reset(libdeflate_alloc_compressor(quick ? kQuickLevel : kLevel));
  if (!compressor) throw std::bad_alloc();
  return compressor.get();
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* Decompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor;
  if (!decompressor) decompressor.reset(libdeflate_alloc_decompressor());
  if (!decompressor) throw std::bad_alloc();
  return decompressor.get();
}

}  // namespace

std::optional<std::size_t> InflateZlibWhole(const void* bytes, std::size_t size, void* out,
                                            std::size_t capacity) {
  std::size_t read = 0, written = 0;
  if (libdeflate_zlib_decompress_ex(Decompressor(), bytes, size, out, capacity, &read, &written) !=
      LIBDEFLATE_SUCCESS)
    return std::nullopt;
  return written;
}

void DeflateWhole(const void* bytes, std::size_t size, ZipArchive::Deflated& out, bool quick) {
  libdeflate_compressor* compressor = Compressor(quick);
  out.ContentSize = size;
  out.Bytes.resize(libdeflate_deflate_compress_bound(compressor, size));
  const std::size_t n =
      libdeflate_deflate_compress(compressor, bytes, size, out.Bytes.data(), out.Bytes.size());
  out.Bytes.resize(n);
  out.Ok = n > 0 || size == 0;
  out.Crc = out.Ok ? libdeflate_crc32(0, bytes, size) : 0;
}

std::uint32_t Crc32(std::uint32_t from, const void* bytes, std::size_t size) {
  return libdeflate_crc32(from, bytes, size);
}

std::uint32_t Adler32(std::uint32_t from, const void* bytes, std::size_t size) {
  return libdeflate_adler32(from, bytes, size);
}

}  // namespace velisto
