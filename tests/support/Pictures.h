#pragma once

#include <string>
#include <vector>

namespace velisto::test {

// Small, valid pictures made byte by byte.
std::string Png();   // 2 x 2 pixels, RGB
std::string Gif();   // 1 x 1 pixel
std::string Jpeg();  // 8 x 8 grey, baseline
// "BM" and a Windows information header: a picture, but no cover for an EPUB.
std::string Bmp();

// Covers and pages found in real books that begin as a JPEG, PNG or GIF but
// that no reader decodes (epubcheck: PKG-021, MED-004), each with its name.
struct DamagedPicture {
  const char* Name;
  std::string Bytes;
};
std::vector<DamagedPicture> DamagedPictures();

}  // namespace velisto::test
