/*
 * Writes a picture book as a comic archive or as a fixed-layout EPUB. Pictures are known by offset
 * and length in the source file, so that file must stay in place and unchanged until writing ends.
 * The archive path has the ZIP writer copy those ranges, while the EPUB path loads one picture at
 * a time. Both ask running before each picture and end as Stopped, Failed or Written.
 */
#include "convert/PictureBookWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <span>
#include <vector>

#include "cbz/ComicInfo.h"
#include "epub/EpubWriter.h"
#include "platform/StoredZip.h"

namespace velisto {
namespace {

constexpr char kComicInfoEntry[] = "ComicInfo.xml";

std::string PageName(std::size_t number, ImageKind kind) {
  // Padding keeps names in page order when sorted as text, up to 9999: 7 gives "0007", 12345 stays
  // "12345".
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04zu", number);
  return digits + std::string(ImageExtension(kind));
}

// A picture's bytes, read from the source file; empty when they cannot be.
std::vector<std::uint8_t> ReadPicture(const std::string& path, const PicturePage& page) {
  std::vector<std::uint8_t> bytes(page.Length);
  std::ifstream file(path, std::ios::binary);
  // A short read fails as a whole, so callers get all Length bytes or none.
  if (!file.seekg(page.Offset) ||
      !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return {};
  return bytes;
}

}  // namespace

bool EpubShowsPictures(const Book& book) {
  // A page is as large as its picture, so each must tell its size too.
  return std::all_of(book.Pictures.begin(), book.Pictures.end(), [&](const PicturePage& page) {
    // The kind is tested first, which spares reading a picture already ruled out; a book without
    // pictures passes.
    return EpubWriter::IsCoverKind(page.Kind) &&
           PictureSizeOf(ReadPicture(book.PictureSource, page)).has_value();
  });
}

WriteResult WritePicturesAsCbz(const Book& book, const std::string& path,
                               const std::function<bool()>& running) {
  struct stat status {};
  // A source that cannot be examined gives time 0 rather than a failure at this point.
  const std::int64_t time = stat(book.PictureSource.c_str(), &status) == 0 ? status.st_mtime : 0;
  StoredZipWriter zip;
  if (!zip.Open(path, time)) return WriteResult::Failed(OutputFailure(zip.ErrorText()));
  std::size_t added = 0;
  for (const PicturePage& page : book.Pictures) {
    if (!running()) return {WriteResult::End::Stopped, {}};
    if (!zip.AddFromFile(PageName(added + 1, page.Kind), book.PictureSource, page.Offset,
                         page.Length))
      return WriteResult::Failed(OutputFailure(zip.ErrorText()));
    ++added;
  }
  // Comes last because it records how many pictures were added; a failing Close fails the book
  // too.
  if (!zip.AddBytes(kComicInfoEntry, ComicInfoXml(book.PictureTitle, book.Details.Author, added)) ||
      !zip.Close())
    return WriteResult::Failed(OutputFailure(zip.ErrorText()));
  return {WriteResult::End::Written, {}};
}

WriteResult WritePicturesAsEpub(const Book& book, const std::string& path, const EpubMetadata& meta,
                                const std::function<bool()>& running) {
  EpubMetadata fixed = meta;
  fixed.FixedLayout = true;
  EpubWriter epub;
  if (!epub.Begin(path, fixed, book.Cover))
    return WriteResult::Failed(OutputFailure("cannot create the book " + path + ": " + epub.ErrorText()));
  for (const PicturePage& page : book.Pictures) {
    if (!running()) {
      epub.Discard();
      return {WriteResult::End::Stopped, {}};
    }
    const std::vector<std::uint8_t> picture = ReadPicture(book.PictureSource, page);
    // Reported as an input failure, unlike the EPUB writer's own errors; a picture of zero length
    // ends here too.
    if (picture.empty())
      return WriteResult::Failed(InputFailure("a picture could not be read again"));
    if (!epub.AddPicturePage(picture))
      return WriteResult::Failed(OutputFailure("cannot write " + path + ": " + epub.ErrorText()));
  }
  if (!epub.Finish())
    return WriteResult::Failed(OutputFailure("cannot write " + path + ": " + epub.ErrorText()));
  return {WriteResult::End::Written, {}};
}

WriteResult WriteCbz(const FormatJob& job) {
  return WritePicturesAsCbz(job.Source, job.Staged, job.Running);
}

}  // namespace velisto
