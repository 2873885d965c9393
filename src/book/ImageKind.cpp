#include "book/ImageKind.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "platform/FastDeflate.h"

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

// The rest of IHDR after the sides: bit depth, colour type, compression,
// filter and interlace methods, then the chunk's CRC.
constexpr std::size_t kPngBitDepthAt = 24;
constexpr std::size_t kPngColourTypeAt = 25;
constexpr std::size_t kPngCompressionAt = 26;
constexpr std::size_t kPngFilterAt = 27;
constexpr std::size_t kPngInterlaceAt = 28;
constexpr std::size_t kPngHeaderCrcAt = 29;  // over the chunk's type and data
constexpr std::size_t kPngHeaderEnd = 33;

// The bit depths each colour type allows, one bit per depth.
struct PngColourType {
  std::uint8_t Type;
  std::uint32_t Depths;
};
constexpr std::uint32_t Depths(std::initializer_list<int> depths) {
  std::uint32_t bits = 0;
  for (int depth : depths) bits |= 1u << depth;
  return bits;
}
constexpr std::array kPngColourTypes = {
    PngColourType{0, Depths({1, 2, 4, 8, 16})},  // grey
    PngColourType{2, Depths({8, 16})},           // RGB
    PngColourType{3, Depths({1, 2, 4, 8})},      // palette
    PngColourType{4, Depths({8, 16})},           // grey and alpha
    PngColourType{6, Depths({8, 16})},           // RGB and alpha
};

bool PngHeaderWhole(Bytes bytes) {
  if (bytes.size() < kPngHeaderEnd || !PngSize(bytes)) return false;
  const std::uint8_t depth = bytes[kPngBitDepthAt];
  const std::uint8_t type = bytes[kPngColourTypeAt];
  const bool known = std::any_of(kPngColourTypes.begin(), kPngColourTypes.end(), [&](auto row) {
    return row.Type == type && depth < 32 && (row.Depths >> depth & 1u);
  });
  const std::uint32_t crc =
      Crc32(0, bytes.data() + kPngChunkTypeAt, kPngHeaderCrcAt - kPngChunkTypeAt);
  return known && bytes[kPngCompressionAt] == 0 && bytes[kPngFilterAt] == 0 &&
         bytes[kPngInterlaceAt] <= 1 && BigEndianAt(bytes, kPngHeaderCrcAt, 4) == crc;
}

// GIF: the logical screen descriptor follows the signature.
constexpr std::size_t kGifWidthAt = 6;
constexpr std::size_t kGifHeightAt = 8;

std::optional<PictureSize> GifSize(Bytes bytes) {
  if (bytes.size() < kGifHeightAt + 2) return std::nullopt;
  return SizeIfNotEmpty(LittleEndianAt(bytes, kGifWidthAt, 2),
                        LittleEndianAt(bytes, kGifHeightAt, 2));
}

// GIF's blocks after the screen descriptor: its colour table when its flags
// say so, then extensions (a label and sub-blocks, each led by its length,
// up to an empty one) before the first image's descriptor.
constexpr std::size_t kGifFlagsAt = 10;
constexpr std::size_t kGifScreenEnd = 13;
constexpr std::uint8_t kGifHasColourTable = 0x80;
constexpr std::uint8_t kGifColourTableBits = 0x07;
constexpr std::uint8_t kGifExtension = 0x21;
constexpr std::uint8_t kGifImage = 0x2C;
constexpr std::size_t kGifImageDescriptorLength = 10;

bool GifHeaderWhole(Bytes bytes) {
  if (bytes.size() < kGifScreenEnd || !GifSize(bytes)) return false;
  const std::uint8_t flags = bytes[kGifFlagsAt];
  std::size_t at = kGifScreenEnd;
  if (flags & kGifHasColourTable) at += std::size_t{3} << ((flags & kGifColourTableBits) + 1);
  while (at < bytes.size() && bytes[at] == kGifExtension) {
    at += 2;  // the introducer and the label
    while (at < bytes.size() && bytes[at] != 0) at += std::size_t{1} + bytes[at];
    ++at;  // the empty sub-block
  }
  return at < bytes.size() && bytes[at] == kGifImage &&
         bytes.size() - at >= kGifImageDescriptorLength;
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

// A marker segment with a length: at is its length's first byte, and the
// length (which counts itself) lies within the bytes.
struct JpegSegment {
  std::uint8_t Marker = 0;
  std::size_t At = 0;
  std::size_t Length = 0;
};

// Hands take each segment from SOI on, in order, until take returns false
// (then true) or a start of scan has been handed (then false, as for bytes
// that break or end before it).
template <typename Take>
bool WalkJpegSegments(Bytes bytes, Take take) {
  std::size_t at = kJpegFirstSegmentAt;
  for (;;) {
    if (at >= bytes.size() || bytes[at] != kJpegMarkerPrefix) return false;
    while (at < bytes.size() && bytes[at] == kJpegMarkerPrefix) ++at;
    if (at >= bytes.size()) return false;
    const std::uint8_t marker = bytes[at++];
    // 0 after 0xFF is a stuffed byte, which only scan data may hold.
    if (marker == kJpegEndOfImage || marker == 0) return false;
    if (StandsAlone(marker)) continue;
    if (bytes.size() - at < kJpegLengthSize) return false;
    const std::size_t length = BigEndianAt(bytes, at, kJpegLengthSize);
    if (length < kJpegLengthSize || length > bytes.size() - at) return false;
    if (!take(JpegSegment{marker, at, length})) return true;
    // The scan's data follows SOS: no header past it.
    if (marker == kJpegStartOfScan) return false;
    at += length;
  }
}

std::optional<PictureSize> JpegSize(Bytes bytes) {
  std::optional<PictureSize> size;
  WalkJpegSegments(bytes, [&](const JpegSegment& segment) {
    // A file without a frame header before its scan has none to give.
    if (segment.Marker == kJpegStartOfScan) return false;
    if (!IsJpegFrame(segment.Marker)) return true;
    // Lines of 0 are given later, by a DNL segment after the first scan:
    // not a size known from the header.
    if (segment.Length >= kJpegShortestFrame)
      size = SizeIfNotEmpty(BigEndianAt(bytes, segment.At + kJpegFrameWidthAt, 2),
                            BigEndianAt(bytes, segment.At + kJpegFrameHeightAt, 2));
    return false;
  });
  return size;
}

// A frame header gives 3 bytes for each of its components, a scan header 2;
// the counts are a byte after the fixed fields.
constexpr std::size_t kJpegFrameComponentsAt = 7;
constexpr std::size_t kJpegScanComponentsAt = 2;
constexpr std::size_t kJpegScanFixedLength = 6;

// The header a decoder reads before the picture's data: every segment whole
// up to the first scan, one frame header before it, both of the lengths
// their component counts give.
bool JpegHeaderWhole(Bytes bytes) {
  bool framed = false, scanned = false;
  WalkJpegSegments(bytes, [&](const JpegSegment& segment) {
    const auto countAt = [&](std::size_t offset) -> std::size_t {
      return offset < segment.Length ? bytes[segment.At + offset] : 0;
    };
    if (IsJpegFrame(segment.Marker)) {
      const std::size_t components = countAt(kJpegFrameComponentsAt);
      framed = !framed && components > 0 && segment.Length == kJpegShortestFrame + 3 * components;
      return framed;
    }
    if (segment.Marker != kJpegStartOfScan) return true;
    const std::size_t components = countAt(kJpegScanComponentsAt);
    scanned = framed && components > 0 && segment.Length == kJpegScanFixedLength + 2 * components;
    return false;
  });
  return scanned;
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
  std::string_view Shown;  // as messages name it
  std::optional<PictureSize> (*SizeOf)(Bytes bytes);
  // Whether the header decodes; null for a kind readers need not show.
  bool (*HeaderWhole)(Bytes bytes);
};

using namespace std::string_view_literals;

constexpr std::array kFormats = {
    ImageFormat{ImageKind::Jpeg, "\xFF\xD8\xFF"sv, ".jpg", "image/jpeg", "JPEG", JpegSize,
                JpegHeaderWhole},
    ImageFormat{ImageKind::Png, "\x89PNG\r\n\x1A\n"sv, ".png", "image/png", "PNG", PngSize,
                PngHeaderWhole},
    ImageFormat{ImageKind::Gif, "GIF87a"sv, ".gif", "image/gif", "GIF", GifSize, GifHeaderWhole},
    ImageFormat{ImageKind::Gif, "GIF89a"sv, ".gif", "image/gif", "GIF", GifSize, GifHeaderWhole},
    ImageFormat{ImageKind::Bmp, "BM"sv, ".bmp", "image/bmp", "BMP", BmpSize, nullptr},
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

ShownPicture CheckShownPicture(std::span<const std::uint8_t> bytes) {
  ShownPicture picture;
  picture.Kind = ImageKindOf(bytes);
  const ImageFormat* format = FormatOf(picture.Kind);
  const std::string kind = format ? std::string(format->Shown) : "";
  if (!format) {
    picture.Problem = "not a JPEG, PNG or GIF picture";
  } else if (!format->HeaderWhole) {
    picture.Problem = "a " + kind + " picture, which readers need not show";
  } else if (const std::optional<PictureSize> size = format->SizeOf(bytes);
             !size || !format->HeaderWhole(bytes)) {
    picture.Problem = "a " + kind + " picture whose header is damaged or cut short";
  } else if (size->Width > kLargestShownSide || size->Height > kLargestShownSide) {
    picture.Problem = "a " + kind + " picture of " + std::to_string(size->Width) + " x " +
                      std::to_string(size->Height) + " pixels, more than " +
                      std::to_string(kLargestShownSide) + " on a side";
  } else {
    picture.Size = *size;
  }
  return picture;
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
