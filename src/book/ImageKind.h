#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velisto {

// The picture formats books carry, told apart by their first bytes.
enum class ImageKind { None, Jpeg, Png, Gif, Bmp };

// The kind the bytes begin as; None when they are no picture of these kinds.
ImageKind ImageKindOf(std::span<const std::uint8_t> bytes);
// A picture's size in pixels, as its own header gives it.
struct PictureSize {
  std::uint32_t Width = 0, Height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The size a JPEG (its first frame header), PNG, GIF (its logical screen) or
// BMP declares; nullopt when the bytes are no such picture, its header is cut
// short or damaged, or a side is 0. Only the header is read, never past the
// bytes given: the rest of the picture may be anything.
// JPEG, PNG and GIF: the pictures every reader shows.
bool IsCommonPicture(ImageKind kind);

std::optional<PictureSize> PictureSizeOf(std::span<const std::uint8_t> bytes);

// The largest side, in pixels, of a picture a book shows: a header that
// claims more is damage (readers refuse to lay out such a page, and no phone
// book was ever drawn so large).
inline constexpr std::uint32_t kLargestShownSide = 16384;

// A picture as a book's cover or page, or why it cannot be one.
struct ShownPicture {
  ImageKind Kind = ImageKind::None;
  PictureSize Size{};
  std::string Problem;  // empty: it can be shown; else why not (UTF-8, a phrase)
  bool Shown() const { return Problem.empty(); }
};

// Looks at bytes as every reader must show them: a JPEG, PNG or GIF whose
// header decodes as the picture it begins as (a JPEG's segments whole up to
// its first scan, a frame header among them; a PNG's header chunk well
// formed; a GIF's blocks whole up to its first image), with a size
// (PictureSizeOf) of at most kLargestShownSide on a side. Covers and
// fixed-layout pages all take this one test.
ShownPicture CheckShownPicture(std::span<const std::uint8_t> bytes);
// The usual file extension with its dot (".jpg"); "" for None.
std::string_view ImageExtension(ImageKind kind);
// The media type ("image/jpeg"); "" for None.
std::string_view ImageMediaType(ImageKind kind);

}  // namespace velisto
