#include "epub/BookIdentifier.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/FastDeflate.h"
#include "platform/RegularFile.h"

namespace velisto {
namespace {

constexpr std::size_t kBlockSize = 1 << 16;

// RFC 9562 layout: 48 bits free, the 4-bit version, 12 bits free, the 2-bit
// variant "10", 62 bits free.
constexpr std::uint64_t kVersion8 = 0x8000;
constexpr std::uint64_t kVariant = std::uint64_t{2} << 62;
constexpr int kLengthBits = 58;  // enough for any file

std::string UuidText(std::uint64_t high, std::uint64_t low) {
  char out[37];
  std::snprintf(out, sizeof out, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return out;
}

}  // namespace

std::string BookIdentifierOf(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return "";
  std::uint32_t crc = 0;
  std::uint32_t adler = 1;
  std::uint64_t length = 0;
  std::vector<unsigned char> block(kBlockSize);
  bool whole = false;
  for (;;) {
    const ssize_t n = read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    crc = Crc32(crc, block.data(), static_cast<std::size_t>(n));
    adler = Adler32(adler, block.data(), static_cast<std::size_t>(n));
    length += static_cast<std::uint64_t>(n);
  }
  close(fd);
  if (!whole) return "";

  // The 64 bits of the two sums fill the free bits before the variant; the
  // last 4 of them go after it, ahead of the length.
  const std::uint64_t sums = (std::uint64_t{crc} << 32) | adler;
  const std::uint64_t high = (sums & ~std::uint64_t{0xFFFF}) | kVersion8 | ((sums >> 4) & 0x0FFF);
  const std::uint64_t low =
      kVariant | ((sums & 0xF) << kLengthBits) | (length & ((std::uint64_t{1} << kLengthBits) - 1));
  return "urn:uuid:" + UuidText(high, low);
}

}  // namespace velisto
