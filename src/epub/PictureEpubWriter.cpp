#include "epub/PictureEpubWriter.h"

#include <algorithm>
#include <fstream>
#include <span>
#include <vector>

#include "epub/EpubWriter.h"

namespace velisto {
namespace {

// A picture's bytes, read from the source file; empty when they cannot be.
std::vector<std::uint8_t> ReadPicture(const std::string& path, const PicturePage& page) {
  std::vector<std::uint8_t> bytes(page.Length);
  std::ifstream file(path, std::ios::binary);
  if (!file.seekg(page.Offset) ||
      !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return {};
  return bytes;
}

}  // namespace

bool EpubShowsPictures(const Book& book) {
  // A page is as large as its picture, so each must tell a size a page can
  // take, as covers do.
  return std::all_of(book.Pictures.begin(), book.Pictures.end(), [&](const PicturePage& page) {
    return IsCommonPicture(page.Kind) &&
           CheckShownPicture(ReadPicture(book.PictureSource, page)).Shown();
  });
}

WriteResult WritePicturesAsEpub(const Book& book, const std::string& path, const EpubMetadata& meta,
                                const std::function<bool()>& running) {
  EpubMetadata fixed = meta;
  fixed.FixedLayout = true;
  // Pictures keep the way they were drawn.
  fixed.Vertical = false;
  EpubWriter epub;
  if (!epub.Begin(path, fixed, book.Cover))
    return WriteResult::Failed(
        OutputFailure("cannot create the book " + path + ": " + epub.ErrorText()));
  WriteResult result{WriteResult::End::Written, {}};
  if (!epub.CoverLeftOut().empty())
    result.Warnings.push_back(CoverLeftOutWarning(epub.CoverLeftOut()));
  for (const PicturePage& page : book.Pictures) {
    if (!running()) {
      epub.Discard();
      return {WriteResult::End::Stopped, {}};
    }
    const std::vector<std::uint8_t> picture = ReadPicture(book.PictureSource, page);
    if (picture.empty())
      return WriteResult::Failed(InputFailure("a picture could not be read again"));
    if (!epub.AddPicturePage(picture))
      return WriteResult::Failed(OutputFailure("cannot write " + path + ": " + epub.ErrorText()));
  }
  if (!epub.Finish())
    return WriteResult::Failed(OutputFailure("cannot write " + path + ": " + epub.ErrorText()));
  return result;
}

}  // namespace velisto
