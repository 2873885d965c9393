#include "book/ImageKind.h"

#include <algorithm>
#include <array>

namespace velisto {
namespace {

using Bytes = std::span<const std::uint8_t>;

// count bytes at `at`, which the caller has checked lie within bytes.
std::uint32_t BigEndianAt(Bytes bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + i];
  return value;
}

std::uint32_t LittleEndianAt(Bytes bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
  return value;
}

std::optional<PictureSize> SizeIfNotEmpty(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return std::nullopt;
  return PictureSize{width, height};
}

// PNG: the IHDR chunk (length 13) comes first after the signature; its
// sides are at most 2^31 - 1.
constexpr std::size_t kPngChunkLengthAt = 8;
constexpr std::uint32_t kPngHeaderChunkLength = 13;
constexpr std::size_t kPngChunkTypeAt = 12;
constexpr std::array<std::uint8_t, 4> kPngHeaderChunkType = {'I', 'H', 'D', 'R'};
constexpr std::size_t kPngWidthAt = 16;
constexpr std::size_t kPngHeightAt = 20;
constexpr std::uint32_t kPngLargestSide = 0x7FFFFFFF;

std::optional<PictureSize> PngSize(Bytes bytes) {
  if (bytes.size() < kPngHeightAt + 4 ||
      BigEndianAt(bytes, kPngChunkLengthAt, 4) != kPngHeaderChunkLength ||
      !std::equal(kPngHeaderChunkType.begin(), kPngHeaderChunkType.end(),
                  bytes.begin() + kPngChunkTypeAt))
    return std::nullopt;
  const std::uint32_t width = BigEndianAt(bytes, kPngWidthAt, 4);
  const std::uint32_t height = BigEndianAt(bytes, kPngHeightAt, 4);
  if (width > kPngLargestSide || height > kPngLargestSide) return std::nullopt;
  return SizeIfNotEmpty(width, height);
}

// GIF: the logical screen descriptor follows the signature.
constexpr std::size_t kGifWidthAt = 6;
constexpr std::size_t kGifHeightAt = 8;

std::optional<PictureSize> GifSize(Bytes bytes) {
  if (bytes.size() < kGifHeightAt + 2) return std::nullopt;
  return SizeIfNotEmpty(LittleEndianAt(bytes, kGifWidthAt, 2),
                        LittleEndianAt(bytes, kGifHeightAt, 2));
}

// JPEG: marker segments, each 0xFF (any number of them: fill bytes), a
// marker byte and, unless the marker stands alone, a big-endian length that
// counts itself. The size is in the first frame header (SOFn). Segments are
// stepped over whole, so a thumbnail inside an Exif segment is never taken
// for the picture.
constexpr std::size_t kJpegFirstSegmentAt = 2;  // after SOI
constexpr std::uint8_t kJpegMarkerPrefix = 0xFF;
constexpr std::uint8_t kJpegTemporary = 0x01;
constexpr std::uint8_t kJpegFirstRestart = 0xD0;
constexpr std::uint8_t kJpegStartOfImage = 0xD8;
constexpr std::uint8_t kJpegEndOfImage = 0xD9;
constexpr std::uint8_t kJpegStartOfScan = 0xDA;
constexpr std::uint8_t kJpegFirstFrame = 0xC0;
constexpr std::uint8_t kJpegLastFrame = 0xCF;
// Within the frame markers' range but no frame: Huffman tables, the JPEG
// extension, arithmetic coding conditioning.
constexpr std::array<std::uint8_t, 3> kJpegNotFrames = {0xC4, 0xC8, 0xCC};
// From the length on: length (2), sample precision (1), lines (2), samples
// per line (2), component count (1).
constexpr std::size_t kJpegFrameHeightAt = 3;
constexpr std::size_t kJpegFrameWidthAt = 5;
constexpr std::size_t kJpegShortestFrame = 8;
constexpr std::size_t kJpegLengthSize = 2;

bool IsJpegFrame(std::uint8_t marker) {
  return marker >= kJpegFirstFrame && marker <= kJpegLastFrame &&
         std::find(kJpegNotFrames.begin(), kJpegNotFrames.end(), marker) == kJpegNotFrames.end();
}

bool StandsAlone(std::uint8_t marker) {
  return marker == kJpegTemporary || (marker >= kJpegFirstRestart && marker <= kJpegStartOfImage);
}

std::optional<PictureSize> JpegSize(Bytes bytes) {
  std::size_t at = kJpegFirstSegmentAt;
  for (;;) {
    if (at >= bytes.size() || bytes[at] != kJpegMarkerPrefix) return std::nullopt;
    while (at < bytes.size() && bytes[at] == kJpegMarkerPrefix) ++at;
    if (at >= bytes.size()) return std::nullopt;
    const std::uint8_t marker = bytes[at++];
    // The scan's data follows SOS: a file without a frame header before it
    // has none to give. 0 after 0xFF is a stuffed byte, which only scan
    // data may hold.
    if (marker == kJpegStartOfScan || marker == kJpegEndOfImage || marker == 0) return std::nullopt;
    if (StandsAlone(marker)) continue;
    if (bytes.size() - at < kJpegLengthSize) return std::nullopt;
    const std::size_t length = BigEndianAt(bytes, at, kJpegLengthSize);
    if (length < kJpegLengthSize || length > bytes.size() - at) return std::nullopt;
    if (IsJpegFrame(marker)) {
      if (length < kJpegShortestFrame) return std::nullopt;
      // Lines of 0 are given later, by a DNL segment after the first scan:
      // not a size known from the header.
      return SizeIfNotEmpty(BigEndianAt(bytes, at + kJpegFrameWidthAt, 2),
                            BigEndianAt(bytes, at + kJpegFrameHeightAt, 2));
    }
    at += length;
  }
}

// "BM" alone begins too much text to name a picture: the file header is
// followed by an information header whose length is one of these.
constexpr std::size_t kBmpInfoLengthAt = 14;
constexpr std::array<std::uint32_t, 8> kBmpInfoLengths = {12, 16, 40, 52, 56, 64, 108, 124};
// The OS/2 1.x core header holds unsigned 16-bit sides; the later headers
// signed 32-bit ones, a negative height meaning rows stored top down.
constexpr std::uint32_t kBmpCoreInfoLength = 12;
constexpr std::size_t kBmpWidthAt = 18;
constexpr std::size_t kBmpCoreHeightAt = 20;
constexpr std::size_t kBmpHeightAt = 22;

bool HasBmpInfoHeader(Bytes bytes) {
  if (bytes.size() < kBmpInfoLengthAt + 4) return false;
  const std::uint32_t length = LittleEndianAt(bytes, kBmpInfoLengthAt, 4);
  return std::find(kBmpInfoLengths.begin(), kBmpInfoLengths.end(), length) != kBmpInfoLengths.end();
}

std::optional<PictureSize> BmpSize(Bytes bytes) {
  if (!HasBmpInfoHeader(bytes)) return std::nullopt;
  if (LittleEndianAt(bytes, kBmpInfoLengthAt, 4) == kBmpCoreInfoLength) {
    if (bytes.size() < kBmpCoreHeightAt + 2) return std::nullopt;
    return SizeIfNotEmpty(LittleEndianAt(bytes, kBmpWidthAt, 2),
                          LittleEndianAt(bytes, kBmpCoreHeightAt, 2));
  }
  if (bytes.size() < kBmpHeightAt + 4) return std::nullopt;
  const auto width = static_cast<std::int32_t>(LittleEndianAt(bytes, kBmpWidthAt, 4));
  const std::uint32_t height = LittleEndianAt(bytes, kBmpHeightAt, 4);
  if (width < 0) return std::nullopt;
  // |height| in unsigned arithmetic, where -2^31 has a magnitude too.
  const bool topDown = static_cast<std::int32_t>(height) < 0;
  return SizeIfNotEmpty(static_cast<std::uint32_t>(width), topDown ? 0u - height : height);
}

struct ImageFormat {
  ImageKind Kind;
  std::string_view Magic;
  std::string_view Extension;
  std::string_view MediaType;
  std::optional<PictureSize> (*SizeOf)(Bytes bytes);
};

using namespace std::string_view_literals;

constexpr std::array kFormats = {
    ImageFormat{ImageKind::Jpeg, "\xFF\xD8\xFF"sv, ".jpg", "image/jpeg", JpegSize},
    ImageFormat{ImageKind::Png, "\x89PNG\r\n\x1A\n"sv, ".png", "image/png", PngSize},
    ImageFormat{ImageKind::Gif, "GIF87a"sv, ".gif", "image/gif", GifSize},
    ImageFormat{ImageKind::Gif, "GIF89a"sv, ".gif", "image/gif", GifSize},
    ImageFormat{ImageKind::Bmp, "BM"sv, ".bmp", "image/bmp", BmpSize},
};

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

bool IsCommonPicture(ImageKind kind) {
  return kind == ImageKind::Jpeg || kind == ImageKind::Png || kind == ImageKind::Gif;
}

std::optional<PictureSize> PictureSizeOf(std::span<const std::uint8_t> bytes) {
  const ImageFormat* format = FormatOf(ImageKindOf(bytes));
  return format ? format->SizeOf(bytes) : std::nullopt;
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
