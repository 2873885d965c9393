#include "book/ImageKind.h"

#include <algorithm>
#include <array>

namespace velisto {
namespace {

struct ImageFormat {
  ImageKind Kind;
  std::string_view Magic;
  std::string_view Extension;
  std::string_view MediaType;
};

using namespace std::string_view_literals;

constexpr std::array kFormats = {
    ImageFormat{ImageKind::Jpeg, "\xFF\xD8\xFF"sv, ".jpg", "image/jpeg"},
    ImageFormat{ImageKind::Png, "\x89PNG\r\n\x1A\n"sv, ".png", "image/png"},
    ImageFormat{ImageKind::Gif, "GIF87a"sv, ".gif", "image/gif"},
    ImageFormat{ImageKind::Gif, "GIF89a"sv, ".gif", "image/gif"},
    ImageFormat{ImageKind::Bmp, "BM"sv, ".bmp", "image/bmp"},
};

// "BM" alone begins too much text to name a picture: the file header is
// followed by an information header whose length is one of these.
constexpr std::size_t kBmpInfoLengthAt = 14;
constexpr std::array<std::uint32_t, 8> kBmpInfoLengths = {12, 16, 40, 52, 56, 64, 108, 124};

bool HasBmpInfoHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kBmpInfoLengthAt + 4) return false;
  const std::uint32_t length = bytes[kBmpInfoLengthAt] | (bytes[kBmpInfoLengthAt + 1] << 8) |
                               (bytes[kBmpInfoLengthAt + 2] << 16) |
                               (std::uint32_t{bytes[kBmpInfoLengthAt + 3]} << 24);
  return std::find(kBmpInfoLengths.begin(), kBmpInfoLengths.end(), length) != kBmpInfoLengths.end();
}

const ImageFormat* FormatOf(ImageKind kind) {
  for (const ImageFormat& format : kFormats)
    if (format.Kind == kind) return &format;
  return nullptr;
}

}  // namespace

ImageKind ImageKindOf(std::span<const std::uint8_t> bytes) {
  for (const ImageFormat& format : kFormats) {
    if (bytes.size() < format.Magic.size() ||
        !std::equal(format.Magic.begin(), format.Magic.end(), bytes.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; }))
      continue;
    if (format.Kind == ImageKind::Bmp && !HasBmpInfoHeader(bytes)) continue;
    return format.Kind;
  }
  return ImageKind::None;
}

std::string_view ImageExtension(ImageKind kind) {
  const ImageFormat* format = FormatOf(kind);
  return format ? format->Extension : std::string_view();
}

std::string_view ImageMediaType(ImageKind kind) {
  const ImageFormat* format = FormatOf(kind);
  return format ? format->MediaType : std::string_view();
}

}  // namespace velisto
