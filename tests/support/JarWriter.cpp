/*
 * Builds small JAR books in memory as pairs of entry name and bytes, then writes them out with
 * libzip. The model number picks the reader class, the entry names, the form of the index and the
 * header of each chapter. One list of names serves both the index and the chapter entries, so the
 * two agree. Model must be 0 to 8, as it is used unchecked as an array index when no class is
 * given.
 */
#include "support/JarWriter.h"

#include <zip.h>

#include <ctime>
#include <stdexcept>

#include "support/UmdWriter.h"

namespace velisto::test {
namespace {

// 2008-08-08 12:00:00 UTC, as a time of the JAR books' years.
constexpr time_t kEntryTime = 1218196800;

// Indexed by model. Models 2 and 7 share a class, so the class alone does not tell them apart.
const char* const kReaderClasses[] = {"TolvexBook",  "Mobilet.MEMIDlet",  "javabook.JavaBook",
                                      "cbook.FBook", "PhoneBook",         "FormBook",
                                      "JavaBook",    "javabook.JavaBook", "ebook.EBook"};

// Expects bare \n: a text that already has \r\n would get \r\r\n.
std::string CrLf(const std::string& utf8) {
  std::string out;
  for (char c : utf8) c == '\n' ? out += "\r\n" : out += c;
  return out;
}

// A chapter entry: the layout's header, then the text in UTF-16LE.
std::string ChapterEntry(int model, const std::string& text) {
  const std::string body = Utf16Le(CrLf(text));
  // Model 1 also stores the body's size in bytes as ten digits: "ab" is 4 bytes in UTF-16LE, so
  // "0000000004".
  switch (model) {
    case 1: {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%010zu", body.size());
      // The length 4 is needed because the literal contains 0 bytes and would otherwise end after
      // \r.
      return "\xFF\xFE" + std::string(digits) + std::string("\r\0\n\0", 4) + body;
    }
    case 6:
    case 7:
      return "HB" + body;
    default:
      return "\xFF\xFE" + body;
  }
}

// A chapter's record reads like "c1.txt,100,Title", the number rising by one with each chapter.
std::string RecordIndex(const JarSource& source, bool withVersion,
                        const std::vector<std::string>& names) {
  std::string index = withVersion ? JavaString("1") : "";
  index += JavaString(source.Title) + JavaString(std::to_string(source.Chapters.size()));
  for (size_t i = 0; i < source.Chapters.size(); ++i)
    index += JavaString(names[i] + "," + std::to_string(100 + i) + "," + source.Chapters[i].Title);
  return index;
}

}  // namespace

std::string JavaString(const std::string& utf8) {
  // The length has two bytes, so 300 is stored as 01 2C and the text must stay below 65536 bytes.
  return std::string{static_cast<char>(utf8.size() >> 8), static_cast<char>(utf8.size() & 0xFF)} +
         utf8;
}

std::string Manifest(const std::string& readerClass) {
  return "Manifest-Version: 1.0\r\nMIDlet-1: Book, /icon.png, " + readerClass +
         "\r\nMIDlet-Name: Book\r\nMIDlet-Vendor: Maker\r\nMIDlet-Version: 1.0\r\n";
}

void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) throw std::runtime_error("cannot create " + path);
  for (const auto& [name, bytes] : entries) {
    // The last argument 0 leaves the bytes with the caller. libzip reads them only in zip_close,
    // so entries must live until then.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_GUESS);
    // A successful add hands the source to the archive; after a failed one it still has to be
    // freed here.
    if (index < 0)
      zip_source_free(source);
    else
      zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kEntryTime, 0);
  }
  if (zip_close(zip) != 0) throw std::runtime_error("cannot write " + path);
}

std::vector<std::pair<std::string, std::string>> JarEntries(const JarSource& source) {
  const int model = source.Model;
  const std::string readerClass =
      source.ReaderClass.empty() ? kReaderClasses[model] : source.ReaderClass;
  std::vector<std::pair<std::string, std::string>> entries = {
      {"META-INF/MANIFEST.MF", Manifest(readerClass)}};

  // Chapter entry names as each family of layouts has them.
  std::vector<std::string> names;
  // Numbers start at 1. With extension ".htm" the first chapter is "1.htm" in model 3 and "c1.htm"
  // in model 0.
  for (size_t i = 0; i < source.Chapters.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string& extension = source.Chapters[i].Extension;
    if (model == 8)
      names.push_back("ebook/txt/" + n + ".txt");
    else if (model == 3 || model == 6 || model == 7)
      names.push_back(n + extension);
    else
      names.push_back("c" + n + (extension.empty() ? ".txt" : extension));
  }

  switch (model) {
    case 1: {
      // One chapter gives the lines "1", its title and "/c1.txt". Only these are UTF-16LE; the 16
      // bytes before them are single-byte filler.
      std::string lines = std::to_string(source.Chapters.size()) + "\r\n";
      for (size_t i = 0; i < source.Chapters.size(); ++i)
        lines += source.Chapters[i].Title + "\r\n/" + names[i] + "\r\n";
      entries.emplace_back("index.txt", std::string(16, 'H') + Utf16Le(lines));
      break;
    }
    case 8: {
      // Titles alone, with no break after the last: a title's place in the list matches the number
      // in the entry name.
      std::string lines;
      for (size_t i = 0; i < source.Chapters.size(); ++i)
        lines += (i ? "\r\n" : "") + source.Chapters[i].Title;
      entries.emplace_back("ebook/txt/index.txt", "\xFF\xFE" + Utf16Le(lines));
      break;
    }
    case 2:
      entries.emplace_back("index", RecordIndex(source, false, names));
      break;
    default:
      entries.emplace_back(model == 3 || model == 6 || model == 7 ? "0" : "index",
                           RecordIndex(source, true, names));
      break;
  }
  for (size_t i = 0; i < source.Chapters.size(); ++i) {
    const JarChapterSource& chapter = source.Chapters[i];
    // Tests whether Entry is set, not whether it has content, so an empty string gives an empty
    // chapter entry.
    entries.emplace_back(names[i],
                         chapter.Entry ? *chapter.Entry : ChapterEntry(model, chapter.Text));
  }
  return entries;
}

void WriteJar(const std::string& path, const JarSource& source) {
  WriteZip(path, JarEntries(source));
}

}  // namespace velisto::test
