/*
 * Writes a picture book as an uncompressed ZIP: each picture is copied by offset and length from
 * the source file, then the metadata entry follows and the archive is closed. A failing step ends
 * the work with the ZIP writer's error text.
 */
#include "cbz/CbzWriter.h"

#include <cstdio>

#include "cbz/ComicInfo.h"
#include "platform/StoredZip.h"
#include "writer/OutputTime.h"

namespace velisto {
namespace {

constexpr char kComicInfoEntry[] = "ComicInfo.xml";

// Padding makes names sort in book order, 0002 before 0010; from 10000 on they simply grow longer.
std::string PageName(std::size_t number, ImageKind kind) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04zu", number);
  return digits + std::string(ImageExtension(kind));
}

}  // namespace

WriteResult WritePicturesAsCbz(const Book& book, const std::string& path,
                               const std::function<bool()>& running) {
  StoredZipWriter zip;
  if (!zip.Open(path, OutputTime(book.PictureSource)))
    return WriteResult::Failed(OutputFailure(zip.ErrorText()));
  std::size_t added = 0;
  for (const PicturePage& page : book.Pictures) {
    if (!running()) return {WriteResult::End::Stopped, {}};
    if (!zip.AddFromFile(PageName(added + 1, page.Kind), book.PictureSource, page.Offset,
                         page.Length))
      return WriteResult::Failed(OutputFailure(zip.ErrorText()));
    ++added;
  }
  // Comes last because it states how many pictures were added. Close is tried only once this entry
  // is in.
  if (!zip.AddBytes(kComicInfoEntry, ComicInfoXml(book.PictureTitle, book.Details.Author, added)) ||
      !zip.Close())
    return WriteResult::Failed(OutputFailure(zip.ErrorText()));
  return {WriteResult::End::Written, {}};
}

WriteResult WriteCbz(const FormatJob& job) {
  return WritePicturesAsCbz(job.Source, job.Staged, job.Running);
}

}  // namespace velisto
