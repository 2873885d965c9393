// One book converted end to end, as velisto-convert converts it: through the
// reader table, the run and the writer into a scratch save folder. The first
// bytes choose the settings (some of them read from a settings file the
// input carries), the rest is the book. Whatever the book, it ends in one
// state, and the save folder shows that state: its output whole under its
// name when it converted, nothing when it failed, never a staging name.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ArchiveChecks.h"
#include "FuzzTarget.h"
#include "convert/BookOutputPlace.h"
#include "convert/ConversionRun.h"
#include "convert/RunMessages.h"
#include "formats/StandardFormats.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsStorage.h"
#include "support/FakeRunView.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using S = velisto::ConversionSettings;

// The header: byte 0 holds the flags below, bytes 1 to 4 the settings of
// kHeaderBits and the code page, bytes 5 and 6 the length of the settings
// file that follows when kSettingsFile is set. Settings take new bits, not
// new bytes, so that saved books keep their place in the input (bits 5 to 7
// of byte 0 are still free).
constexpr std::size_t kHeader = 7;
constexpr std::uint8_t kJar = 1, kTwoJobs = 2, kSettingsFile = 4, kNoPartial = 16;

// A number setting's bits in the header: (byte >> Shift) masked to Bits
// bits, taken modulo Modulo when it is set, lands at bit At of the setting.
// Rows for one setting add up, so a setting can grow bits anywhere.
struct HeaderBits {
  int S::*Setting;
  std::size_t Byte;
  int Shift;
  int Bits;
  int Modulo = 0;
  int At = 0;
};

constexpr HeaderBits kHeaderBits[] = {
    {&S::TextLineBreak, 0, 3, 1},    {&S::TextFormat, 1, 0, 1},
    {&S::TextFormat, 1, 7, 1, 0, 1},  // with bit 0: 2 UTF-8, 3 UNICODE as any other value is
    {&S::TextCompress, 1, 1, 1},     {&S::TextMerge, 1, 2, 3, 5},  // 4 is no scheme at all
    {&S::TextNameWay, 1, 5, 2},      {&S::TextMergeChapter, 2, 0, 8, 8},
    {&S::TextMergeSize, 3, 0, 8, 8}, {&S::FixText, 4, 3, 1},
    {&S::Htm2Txt, 4, 4, 1},          {&S::OutputFormat, 4, 5, 1},
    {&S::PictureBooks, 4, 6, 1},     {&S::TextCover, 4, 7, 1},
};

const char* const kCodePagesOut[] = {"", "big5", "traditional", "gbk", "utf-8"};

const std::string& Scratch() {
  static const velisto::test::TempDir dir;
  return dir.Path();
}

// Settings from the header bytes, then (when the input says so) from the
// settings file text that follows them.
S SettingsOf(const std::uint8_t* h, std::string_view& rest) {
  S s;
  for (const HeaderBits& bits : kHeaderBits) s.*bits.Setting = 0;
  for (const HeaderBits& bits : kHeaderBits) {
    int value = (h[bits.Byte] >> bits.Shift) & ((1 << bits.Bits) - 1);
    if (bits.Modulo) value %= bits.Modulo;
    s.*bits.Setting |= value << bits.At;
  }
  s.CodePageOut = kCodePagesOut[(h[4] & 7) % 5];
  if (h[0] & kSettingsFile) {
    const std::size_t length = std::min<std::size_t>(rest.size(), h[5] | h[6] << 8);
    const std::string file = Scratch() + "/settings.reg";
    velisto::test::WriteFileBytes(file, std::string(rest.substr(0, length)));
    rest.remove_prefix(length);
    velisto::RegistryStore store(file);
    store.BaseKey = velisto::kVelistoBaseKey;
    velisto::LoadSettings(s, store, true);
  }
  return s;
}

// The states a book can end in, each as the run shows it: how the book's
// result line starts, how the run's outcome counts it, and how many outputs
// the save folder then holds.
struct BookEnd {
  const char* Name;
  const char* ResultStart;  // UTF-8
  bool (*Counted)(const velisto::RunOutcome&);
  std::size_t Outputs;
};

const BookEnd kBookEnds[] = {
    {"converted", " OK!",
     [](const velisto::RunOutcome& o) { return o.FailedCount == 0 && o.PartialCount == 0; }, 1},
    // A damaged book converted with its whole chapters has its output too.
    {"was partly converted", velisto::messages::kPartialPrefix,
     [](const velisto::RunOutcome& o) { return o.FailedCount == 0 && o.PartialCount == 1; }, 1},
    {"failed", " NO!",
     [](const velisto::RunOutcome& o) { return o.FailedCount == 1 && o.PartialCount == 0; }, 0},
};

// The state the one book of the run ended in, from its log (the "处理"
// line, then the result line) and the run's outcome; null when they do not
// tell one state.
const BookEnd* EndOf(const std::vector<std::string>& log, const velisto::RunOutcome& outcome) {
  if (log.size() != 2 || !outcome.Completed || outcome.FileCount != 1) return nullptr;
  for (const BookEnd& end : kBookEnds)
    if (log[1].rfind(end.ResultStart, 0) == 0) return end.Counted(outcome) ? &end : nullptr;
  return nullptr;
}

bool IsStagingName(const fs::path& path) {
  return path.filename().string().rfind(".velisto-", 0) == 0;
}

// A book's output folder: files only, none under a staging name.
bool WholeFolder(const fs::path& folder) {
  return std::none_of(fs::recursive_directory_iterator(folder), fs::recursive_directory_iterator(),
                      [](const fs::directory_entry& entry) {
                        return IsStagingName(entry.path()) || !entry.is_regular_file();
                      });
}

bool WholeZip(const fs::path& file) { return velisto::fuzz::ReadWholeZip(file).has_value(); }
bool WholeEpub(const fs::path& file) { return velisto::fuzz::ReadWholeEpub(file).has_value(); }

// The outputs a book may have under these settings, each with the check that
// it is whole: "" is a folder, anything else the file name's ending. A
// picture book becomes a comic archive whenever its EPUB could not show it.
struct OutputKind {
  const char* Suffix;
  bool (*Whole)(const fs::path&);
};

std::vector<OutputKind> OutputsFor(const S& s) {
  std::vector<OutputKind> kinds;
  if (velisto::WritesEpub(s))
    kinds.push_back({".epub", WholeEpub});
  else if (velisto::PacksIntoZip(s))
    kinds.push_back({".zip", WholeZip});
  else
    kinds.push_back({"", WholeFolder});
  if (s.PictureBooks) kinds.push_back({".cbz", WholeZip});
  return kinds;
}

bool IsWholeOutput(const fs::directory_entry& output, const S& s) {
  const std::string name = output.path().filename().string();
  for (const OutputKind& kind : OutputsFor(s)) {
    const std::string_view suffix = kind.Suffix;
    if (suffix.empty()
            ? output.is_directory()
            : output.is_regular_file() && name.size() > suffix.size() && name.ends_with(suffix))
      return kind.Whole(output.path());
  }
  return false;
}

// Whether the save folder shows the end: as many outputs as it leaves, each
// whole, nothing under a staging name.
bool FolderShows(const std::string& save, const BookEnd& end, const S& s) {
  std::size_t placed = 0;
  for (const auto& entry : fs::directory_iterator(save)) {
    if (IsStagingName(entry.path()) || !IsWholeOutput(entry, s)) return false;
    ++placed;
  }
  return placed == end.Outputs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader || size > kMaxFuzzInput) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  const S settings = SettingsOf(data, rest);
  const std::string book = Scratch() + ((data[0] & kJar) ? "/book.jar" : "/book.umd");
  const std::string save = Scratch() + "/out";
  velisto::test::WriteFileBytes(book, std::string(rest));

  velisto::test::FakeRunView view({book});
  velisto::BookOutputPlace writer{velisto::StandardOutputFormats()};
  velisto::ConversionRun run(velisto::StandardReaders(), &writer);
  velisto::RunRequest request = view.Request(save, settings, (data[0] & kTwoJobs) ? 2 : 1);
  request.NoPartial = (data[0] & kNoPartial) != 0;
  const velisto::RunOutcome outcome = run.Run(request, view, {});

  const BookEnd* end = EndOf(view.Log(), outcome);
  if (end && (data[0] & kNoPartial) && outcome.PartialCount != 0) end = nullptr;
  if (!end) {
    std::fprintf(stderr, "the log and the outcome tell no one state of the book\n");
    std::abort();
  }
  if (!FolderShows(save, *end, settings)) {
    std::fprintf(stderr, "the book %s, and the save folder does not show it\n", end->Name);
    std::abort();
  }
  fs::remove_all(save);
  unlink(book.c_str());
  unlink((Scratch() + "/book.jad").c_str());
  return 0;
}
