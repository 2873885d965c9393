#include "cli/ConsoleRunView.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cli/JsonLinesReport.h"
#include "cli/Printable.h"
#include "text/FileNameText.h"

namespace velisto {
namespace {

constexpr int kBarWidth = 24;

// The bars count as the window's 16-bit bars do, so that both faces show a
// book of very many chapters alike.
int Range16(int n) { return n & 0xFFFF; }

std::string Bar(int pos, int range) {
  const int filled = range > 0 ? std::min(kBarWidth, pos * kBarWidth / range) : 0;
  return "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " +
         std::to_string(pos) + "/" + std::to_string(range);
}

}  // namespace

ConsoleRunView::ConsoleRunView(std::vector<FoundBook> sources, std::FILE* out, std::FILE* err,
                               bool bars, std::FILE* report)
    : sources_(std::move(sources)),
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
  WriteReport(ReportLine(sources_[i].Path, report));
  FlushReport();
  reported_ = i + 1;
}

void ConsoleRunView::ReportUnstartedUpTo(int i, const BookReport& rest) {
  for (; reported_ < i; ++reported_) WriteReport(ReportLine(sources_[reported_].Path, rest));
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
  ReportUnstartedUpTo(static_cast<int>(sources_.size()), rest);
  FlushReport();
  if (std::ferror(report_) && reportError_ == 0) reportError_ = EIO;
  return reportError_ == 0;
}

void ConsoleRunView::PrintLine(const std::string& utf8, bool message) {
  EraseBars();
  std::fputs((outIsTerminal_ ? PrintableOnTerminal(utf8, message) : utf8).c_str(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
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
// kRedrawMillis, and at once after a line was printed.
void ConsoleRunView::DrawBars() {
  if (!progress_) return;
  const auto now = std::chrono::steady_clock::now();
  if (barsShown_ && now - drawnAt_ < std::chrono::milliseconds(kRedrawMillis)) return;
  std::fprintf(progress_, "\r\033[Kfile %s  all %s", Bar(filePos_, fileRange_).c_str(),
               Bar(overallPos_, overallRange_).c_str());
  std::fflush(progress_);
  barsShown_ = true;
  drawnAt_ = now;
}

void ConsoleRunView::EraseBars() {
  if (!progress_) return;
  std::fputs("\r\033[K", progress_);
  std::fflush(progress_);
  barsShown_ = false;
}

}  // namespace velisto
