#include "cli/ConsoleRunView.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "cli/JsonLinesReport.h"
#include "cli/Printable.h"
#include "text/FileNameText.h"
#include "text/WholeNumber.h"

namespace velisto {
namespace {

constexpr int kWidestBar = 24;
constexpr int kNarrowestBar = 4;
constexpr int kColumnsUnknown = 80;

// The bars count as the window's 16-bit bars do, so that both faces show a
// book of very many chapters alike.
int Range16(int n) { return n & 0xFFFF; }

std::string Bar(int pos, int range, int width) {
  const int filled = range > 0 ? std::clamp(pos * width / range, 0, width) : 0;
  return "[" + std::string(filled, '#') + std::string(width - filled, '-') + "] ";
}

std::string Count(int pos, int range) { return std::to_string(pos) + "/" + std::to_string(range); }

// The columns of the terminal `to` is: as the terminal says, else COLUMNS,
// else 80.
int ColumnsOf(std::FILE* to) {
  winsize size{};
  if (ioctl(fileno(to), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  int columns = 0;
  const char* told = std::getenv("COLUMNS");
  return told && ParseWholeNumber(told, columns) && columns > 0 ? columns : kColumnsUnknown;
}

// The two bars in fewer columns than the terminal has, so that the line
// never wraps: narrower bars on a narrower terminal, then the counts alone,
// then as much of them as fits.
std::string BarsLine(int filePos, int fileRange, int overallPos, int overallRange, int columns) {
  const std::string file = Count(filePos, fileRange), overall = Count(overallPos, overallRange);
  const std::size_t room = static_cast<std::size_t>(std::max(columns - 1, 0));
  const std::size_t plain = std::string("file   all ").size() + file.size() + overall.size();
  const std::size_t framed = plain + 2 * std::string("[] ").size();
  const int width = room > framed ? std::min(kWidestBar, static_cast<int>((room - framed) / 2)) : 0;
  if (width >= kNarrowestBar)
    return "file " + Bar(filePos, fileRange, width) + file + "  all " +
           Bar(overallPos, overallRange, width) + overall;
  return ("file " + file + "  all " + overall).substr(0, room);
}

}  // namespace

ConsoleRunView::ConsoleRunView(const BookList* sources, std::FILE* out, std::FILE* err, bool bars,
                               std::FILE* report)
    : sources_(sources),
      out_(out),
      outIsTerminal_(out && isatty(fileno(out))),
      err_(err),
      progress_(bars && err && isatty(fileno(err)) ? err : nullptr),
      report_(report) {}

void ConsoleRunView::LogLine(const std::string& text) {
  std::lock_guard lock(mutex_);
  PrintLine(text);
}

void ConsoleRunView::RunEnded(const RunOutcome&, const std::string& words) {
  std::lock_guard lock(mutex_);
  PrintLine(words, true);
}

void ConsoleRunView::Problem(const std::string& path, const std::string& text) {
  std::lock_guard lock(mutex_);
  EraseBars();
  // A name in GBK bytes shows as its characters; the run's own trouble has none.
  if (path.empty())
    std::fprintf(err_, "velisto-convert: %s\n", PrintableOnTerminal(text).c_str());
  else
    std::fprintf(err_, "velisto-convert: %s: %s\n",
                 PrintableOnTerminal(Utf8FromFileName(path)).c_str(),
                 PrintableOnTerminal(text).c_str());
  std::fflush(err_);
  DrawBars();
}

void ConsoleRunView::BookEnded(int i, const BookReport& report) {
  std::lock_guard lock(mutex_);
  // A reader's steps stop one short of its range: a finished book fills it.
  if (report.How == BookReport::Status::Converted) {
    filePos_ = fileRange_;
    barsShown_ = false;  // drawn now, whatever the time
    DrawBars();
  }
  if (!report_) return;
  ReportUnstartedUpTo(i, {BookReport::Status::Stopped, kNotStartedReason});
  WriteReport(ReportLine(sources_->PathAt(i), report));
  FlushReport();
  reported_ = i + 1;
}

void ConsoleRunView::ReportUnstartedUpTo(int i, const BookReport& rest) {
  for (; reported_ < i; ++reported_) WriteReport(ReportLine(sources_->PathAt(reported_), rest));
}

// errno is taken at the failing call: anything later (a terminal's ioctl)
// would leave another error there.
void ConsoleRunView::WriteReport(const std::string& line) {
  if (std::fputs(line.c_str(), report_) == EOF && reportError_ == 0) reportError_ = errno;
}

void ConsoleRunView::FlushReport() {
  if (std::fflush(report_) == EOF && reportError_ == 0) reportError_ = errno;
}

bool ConsoleRunView::Finish(const BookReport& rest) {
  std::lock_guard lock(mutex_);
  EraseBars();
  if (!report_) return true;
  ReportUnstartedUpTo(static_cast<int>(sources_->Size()), rest);
  FlushReport();
  if (std::ferror(report_) && reportError_ == 0) reportError_ = EIO;
  return reportError_ == 0;
}

void ConsoleRunView::PrintLine(const std::string& utf8, bool message) {
  std::FILE* to = out_ ? out_ : message ? err_ : nullptr;
  if (!to) return;
  EraseBars();
  const bool terminal = to == out_ ? outIsTerminal_ : isatty(fileno(to));
  std::fputs((terminal ? PrintableOnTerminal(utf8, message) : utf8).c_str(), to);
  std::fputc('\n', to);
  std::fflush(to);
  DrawBars();
}

void ConsoleRunView::RunStarted(int books) {
  std::lock_guard lock(mutex_);
  overallRange_ = Range16(books);
  overallPos_ = 0;
  DrawBars();
}

void ConsoleRunView::OverallPos(int books) {
  std::lock_guard lock(mutex_);
  overallPos_ = books;
  DrawBars();
}

void ConsoleRunView::FileRange(int chapters) {
  std::lock_guard lock(mutex_);
  fileRange_ = Range16(chapters);
  DrawBars();
}

void ConsoleRunView::FilePos(int chapter) {
  std::lock_guard lock(mutex_);
  filePos_ = chapter;
  DrawBars();
}

// A book reports every chapter: the bars are drawn again at most every
// kRedrawMillis, and at once after a line was printed. They are drawn and
// erased with carriage returns and blanks alone, which every terminal
// knows: no escape sequence ever goes out.
void ConsoleRunView::DrawBars() {
  if (!progress_) return;
  const auto now = std::chrono::steady_clock::now();
  if (barsShown_ && now - drawnAt_ < std::chrono::milliseconds(kRedrawMillis)) return;
  const int columns = ColumnsOf(progress_);
  std::string line = BarsLine(filePos_, fileRange_, overallPos_, overallRange_, columns);
  // Blanks over what a longer line drawn before left, within the line.
  const std::size_t covered = std::min(barsDrawn_, static_cast<std::size_t>(columns - 1));
  if (line.size() < covered) line.append(covered - line.size(), ' ');
  std::fputs(("\r" + line).c_str(), progress_);
  std::fflush(progress_);
  barsShown_ = true;
  barsDrawn_ = line.size();
  drawnAt_ = now;
}

void ConsoleRunView::EraseBars() {
  if (!progress_) return;
  if (barsDrawn_ > 0) {
    std::fputs(("\r" + std::string(barsDrawn_, ' ') + "\r").c_str(), progress_);
    std::fflush(progress_);
  }
  barsShown_ = false;
  barsDrawn_ = 0;
}

}  // namespace velisto
