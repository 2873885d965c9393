#pragma once

#include <string>

namespace velisto::test {

// Small, valid pictures made byte by byte.
std::string Png();   // 2 x 2 pixels, RGB
std::string Gif();   // 1 x 1 pixel
std::string Jpeg();  // 8 x 8 grey, baseline
// "BM" and a Windows information header: a picture, but no cover for an EPUB.
std::string Bmp();

}  // namespace velisto::test
