#pragma once

#include <cstdint>
#include <optional>
#include <span>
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
// The usual file extension with its dot (".jpg"); "" for None.
std::string_view ImageExtension(ImageKind kind);
// The media type ("image/jpeg"); "" for None.
std::string_view ImageMediaType(ImageKind kind);

}  // namespace velisto
