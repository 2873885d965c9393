/*
 * Reads e-books packed as JAR files: it opens the file as a ZIP archive, tells the layout from the
 * manifest's reader class and the entries present, lists the chapters from the index and converts
 * each chapter to UTF-8 on request. Open runs these steps in order, and ReadChapterText depends on
 * the archive, chapter list and chapter kind they leave behind. A failed Open puts its reason in
 * problem_; tooLarge_ records that a size limit was the cause.
 */
#include "jar/JarBook.h"

#include <strings.h>

#include "jar/MidletInfo.h"
#include "platform/CodePageNames.h"
#include "platform/FileSystem.h"
#include "text/TextKind.h"

namespace velisto {
namespace {

constexpr char kManifestEntry[] = "META-INF\\MANIFEST.MF";

// The reader classes the layouts are known by, tested in this order. A class
// that matches but lacks its entry gives -1 at once.
struct ClassRule {
  const char* ReaderClass;
  const char* Entry;
  JarModel Model;
  const char* OtherEntry;  // tried when Entry is absent
  JarModel OtherModel;
  bool NeedsBookWord;  // the manifest must contain " Book"
};

// Whole names are compared without regard to case, so "Form" does not catch "FormBook". For
// "javabook.JavaBook", an entry "0" gives model 7; without it, "index" gives model 2.
constexpr ClassRule kClassRules[] = {
    {"TolvexBook", "index", 0, nullptr, kNoJarModel, false},
    {"Mobilet.MEMIDlet", "index.txt", 1, nullptr, kNoJarModel, false},
    {"PhoneBook", "index", 4, nullptr, kNoJarModel, false},
    {"javabook.JavaBook", "0", 7, "index", 2, false},
    {"JavaBook", "0", 6, nullptr, kNoJarModel, false},
    {"FormBook", "index", 5, nullptr, kNoJarModel, false},
    {"Form", "index", 5, nullptr, kNoJarModel, true},
    {"ebook.EBook", "ebook\\txt\\index.txt", 8, nullptr, kNoJarModel, false},
    {"cbook.FBook", "0", 3, nullptr, kNoJarModel, false},
    {"MBook", "0", 3, nullptr, kNoJarModel, false},
};

}  // namespace

bool JarBook::OpenArchive(const std::string& path) {
  // An archive already open for this path is used again, so a repeated Open does not open the file
  // anew.
  if (archive_ && jarPath_ == path) return true;
  archive_.emplace();
  archive_->SetNameCodePage(byteTextCodePage_);
  jarPath_ = path;
  if (archive_->Open(path, ZipArchive::Mode::ReadOnly)) return true;
  const std::string unreadable = UnreadableFileReason(path);
  problem_ =
      unreadable.empty() ? "not a readable ZIP archive: " + archive_->ErrorText() : unreadable;
  // Dropped only after ErrorText has been read from it. Were it kept, the next call with the same
  // path would take the failed archive for an open one.
  archive_.reset();
  return false;
}

bool JarBook::Fail(std::string why) {
  problem_ = std::move(why);
  return false;
}

// Adds a chapter while the list's estimated memory, the structs plus their string lengths, stays
// within kMaxHeldBytes. The entry that passes the limit empties the list and sets tooLarge_, after
// which further calls are refused until the flag is cleared.
bool JarBook::ListChapter(JarChapterEntry entry) {
  if (tooLarge_) return false;
  heldBytes_ += sizeof entry + entry.EntryName.size() + entry.Title.size();
  if (heldBytes_ > kMaxHeldBytes) {
    tooLarge_ = true;
    chapters_ = {};
    return false;
  }
  chapters_.push_back(std::move(entry));
  return true;
}

bool JarBook::EntryExists(const std::string& name) {
  return archive_ && archive_->FindEntry(name) >= 0;
}

// Gives the entry's raw bytes without settling their encoding, which is left to the caller. Null
// means absent, not extractable or too large; only the last also sets tooLarge_.
std::unique_ptr<EncodedText> JarBook::ReadEntry(const std::string& name) {
  if (!archive_) return nullptr;
  const std::int64_t index = archive_->FindEntry(name);
  std::vector<std::uint8_t> bytes;
  bool tooLarge = false;
  if (index < 0 || !archive_->ExtractEntry(index, bytes, kMaxEntrySize, &tooLarge)) {
    // An entry larger than a chapter may be is no damage to skip: the book
    // cannot be read whole.
    if (tooLarge) tooLarge_ = true;
    return nullptr;
  }
  auto text = std::make_unique<EncodedText>();
  text->Resize(0);
  text->Append(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  return text;
}

std::unique_ptr<TextBuffer> JarBook::ReadChapterText(int i) {
  if (i < 0 || static_cast<size_t>(i) >= chapters_.size()) return nullptr;
  std::unique_ptr<EncodedText> bytes = ReadEntry(chapters_[static_cast<size_t>(i)].EntryName);
  if (!bytes) return nullptr;
  // The header length follows from the layout's chapter kind, not from the entry, so it has to be
  // known before the bytes are loaded as text.
  int header = HeaderLength(chapterKind_);
  // Some makers store these chapters as plain UTF-16LE, without their "HB":
  // then there is nothing to skip.
  if (chapterKind_ == kKindUtf16LeHb && bytes->View().substr(0, 2) != "HB") header = 0;
  EncodedText text;
  text.LoadBytes(bytes->Data(), bytes->Size(), chapterKind_, header);
  return text.ToUtf8(byteTextCodePage_);
}

JarModel JarBook::Identify(const std::string& path) {
  JarBook probe;
  if (!probe.OpenArchive(path)) return kNoJarModel;
  return probe.IdentifyOpenArchive();
}

JarModel JarBook::IdentifyOpenArchive() {
  std::unique_ptr<EncodedText> manifest = ReadEntry(kManifestEntry);
  if (!manifest) return kNoJarModel;
  // ReadEntry only gathers bytes, so the encoding is set by hand before the conversion.
  manifest->Encoding = kEncodingUtf8;
  MidletInfo info;
  ParseManifest(std::string(manifest->ToUtf8(kCodePageUtf8)->View()), info);

  for (const ClassRule& rule : kClassRules) {
    if (strcasecmp(info.ReaderClass.c_str(), rule.ReaderClass) != 0) continue;
    if (rule.NeedsBookWord && info.Text.find(" Book") == std::string::npos) return kNoJarModel;
    if (EntryExists(rule.Entry)) return rule.Model;
    if (rule.OtherEntry && EntryExists(rule.OtherEntry)) return rule.OtherModel;
    return kNoJarModel;
  }
  return kNoJarModel;
}

// Copies what the layout determines into members. ReadChapterText takes chapterKind_ from here, so
// this must run after model_ is set and before a chapter is read.
void JarBook::ApplyModel() {
  const JarModelParameters& p = ParametersOf(model_);
  indexEntry_ = p.IndexEntry;
  readerClass_ = p.ReaderClass;
  chapterKind_ = p.ChapterKind;
}

bool JarBook::Open(const std::string& path, JarModel model) {
  problem_.clear();
  chapters_.clear();
  // Cleared before the manifest is read, as ReadEntry may set it: a manifest above the size limit
  // is then reported as too large, not as an unknown layout.
  tooLarge_ = false;
  if (!OpenArchive(path)) return false;
  // A model given by the caller is taken as it is, without looking at the manifest.
  model_ = model == kNoJarModel ? IdentifyOpenArchive() : model;
  if (model_ == kNoJarModel)
    return Fail(tooLarge_ ? kTooLarge : "not a JAR e-book of a known layout");
  ApplyModel();
  if (ReadChapterList() > 0) return true;
  return Fail(tooLarge_ ? kTooLarge : "its index lists no chapter");
}

// Starts from an empty list and a zero byte count, so it can be called again without counting
// earlier chapters twice. Open takes a result of 0 as failure, which is also what a missing model
// gives.
int JarBook::ReadChapterList() {
  chapters_.clear();
  heldBytes_ = 0;
  tooLarge_ = false;
  if (model_ == kNoJarModel) return 0;
  switch (ParametersOf(model_).Index) {
    case JarIndexKind::RecordsWithVersion:
      return ReadRecordIndex(true);
    case JarIndexKind::RecordsWithoutVersion:
      return ReadRecordIndex(false);
    case JarIndexKind::TextIndex:
      return ReadTextIndex();
    case JarIndexKind::TitleLines:
      return ReadTitleLineIndex();
  }
  return 0;
}

}  // namespace velisto
