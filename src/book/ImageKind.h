#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace velisto {

// The picture formats books carry, told apart by their first bytes.
enum class ImageKind { None, Jpeg, Png, Gif, Bmp };

// The kind the bytes begin as; None when they are no picture of these kinds.
ImageKind ImageKindOf(std::span<const std::uint8_t> bytes);
// The usual file extension with its dot (".jpg"); "" for None.
std::string_view ImageExtension(ImageKind kind);
// The media type ("image/jpeg"); "" for None.
std::string_view ImageMediaType(ImageKind kind);

}  // namespace velisto
