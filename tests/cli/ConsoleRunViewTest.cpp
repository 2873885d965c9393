#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "cli/ConsoleRunView.h"

namespace velisto {
namespace {

// A terminal to draw on: what the view writes to File() comes out of Drawn().
class Terminal {
 public:
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const int side = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (side >= 0) file_ = fdopen(side, "w");
    reader_ = std::thread([this] {
      char chunk[4096];
      ssize_t n;
      while ((n = read(master_, chunk, sizeof chunk)) > 0)
        drawn_.append(chunk, static_cast<size_t>(n));
    });
  }
  ~Terminal() {
    if (file_) std::fclose(file_);
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
  }
  std::FILE* File() const { return file_; }
  void SetColumns(int columns) const {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(fileno(file_), TIOCSWINSZ, &size);
  }
  // All drawn so far; closes the terminal.
  std::string Drawn() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (reader_.joinable()) reader_.join();
    return drawn_;
  }

 private:
  int master_ = -1;
  std::FILE* file_ = nullptr;
  std::thread reader_;
  std::string drawn_;
};

// A book reports each of its chapters; the bars on the terminal must not be
// drawn for each, yet a printed line always leaves them showing the latest.
TEST(ConsoleRunViewTest, ChapterStepsRedrawTheBarsSeldomAndAPrintedLineShowsTheLatest) {
  Terminal terminal;
  ASSERT_TRUE(terminal.File());
  std::FILE* out = std::tmpfile();
  ASSERT_TRUE(out);
  {
    ConsoleRunView view(nullptr, out, terminal.File());
    view.RunStarted(1);
    view.FileRange(3000);
    for (int i = 0; i < 3000; ++i) view.FilePos(i);
    view.LogLine("done");
  }
  std::fclose(out);
  const std::string drawn = terminal.Drawn();

  size_t draws = 0;
  for (size_t at = drawn.find("file ["); at != std::string::npos; at = drawn.find("file [", at + 1))
    ++draws;
  EXPECT_LT(draws, 100u) << "3000 steps within moments";
  const size_t last = drawn.rfind("file [");
  ASSERT_NE(last, std::string::npos);
  EXPECT_NE(drawn.find("2999/3000", last), std::string::npos) << drawn.substr(last);
}

// A reader's steps stop one short of its range: a finished book fills the
// file bar, and the end of the run leaves the prompt a clean line.
TEST(ConsoleRunViewTest, AFinishedBookFillsTheFileBarAndTheEndErasesTheBars) {
  Terminal terminal;
  ASSERT_TRUE(terminal.File());
  std::FILE* out = std::tmpfile();
  ASSERT_TRUE(out);
  {
    ConsoleRunView view(nullptr, out, terminal.File());
    view.RunStarted(2);
    view.FileRange(100);
    view.FilePos(99);
    view.BookEnded(0, {BookReport::Status::Converted});
    EXPECT_TRUE(view.Finish({BookReport::Status::Stopped, kNotStartedReason}));
  }
  std::fclose(out);
  const std::string drawn = terminal.Drawn();
  EXPECT_NE(drawn.find("file [########################] 100/100"), std::string::npos) << drawn;
  const std::size_t lastDrawn = drawn.rfind('\r', drawn.size() - 2);
  ASSERT_NE(lastDrawn, std::string::npos);
  EXPECT_EQ(drawn.substr(lastDrawn), "\r" + std::string(drawn.size() - lastDrawn - 2, ' ') + "\r")
      << "erased at the end";

  // Quiet: no bars at all, on a terminal too.
  Terminal quiet;
  std::FILE* log = std::tmpfile();
  ASSERT_TRUE(quiet.File() && log);
  {
    ConsoleRunView view(nullptr, log, quiet.File(), false);
    view.FileRange(10);
    view.BookEnded(0, {BookReport::Status::Converted});
    view.Finish({});
  }
  std::fclose(log);
  EXPECT_EQ(quiet.Drawn(), "");
}

// The lines the bars were drawn as: the text after each carriage return.
std::vector<std::string> BarLines(const std::string& drawn) {
  std::vector<std::string> lines;
  for (std::size_t at = drawn.find('\r'); at != std::string::npos;) {
    const std::size_t next = drawn.find('\r', at + 1);
    lines.push_back(drawn.substr(at + 1, next == std::string::npos ? next : next - at - 1));
    at = next;
  }
  return lines;
}

// The bars fit the terminal's width, whatever it is, and are drawn and
// erased without a single escape sequence (for TERM=dumb and NO_COLOR alike).
TEST(ConsoleRunViewTest, TheBarsFitTheTerminalsWidthWithoutEscapeSequences) {
  for (const int columns : {120, 80, 40, 20, 8}) {
    SCOPED_TRACE(columns);
    Terminal terminal;
    ASSERT_TRUE(terminal.File());
    terminal.SetColumns(columns);
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(out);
    {
      ConsoleRunView view(nullptr, out, terminal.File());
      view.RunStarted(20000);
      view.FileRange(12345);
      view.FilePos(6000);
      view.LogLine("处理 a.umd");
      view.OverallPos(10000);
      view.BookEnded(0, {BookReport::Status::Converted});
      view.Finish({});
    }
    std::fclose(out);
    const std::string drawn = terminal.Drawn();
    EXPECT_EQ(drawn.find('\033'), std::string::npos) << drawn;
    const std::vector<std::string> lines = BarLines(drawn);
    ASSERT_GE(lines.size(), 3u) << drawn;
    for (const std::string& line : lines)
      EXPECT_LT(line.size(), static_cast<std::size_t>(columns)) << "[" << line << "]";
    if (columns == 120) {
      EXPECT_NE(drawn.find("] 12345/12345  all [############------------] 10000/20000"),
                std::string::npos)
          << drawn;
    } else if (columns == 80) {
      EXPECT_NE(drawn.find("] 12345/12345  all [##########----------] 10000/20000"),
                std::string::npos)
          << "narrower bars: " << drawn;
    } else if (columns == 40) {
      EXPECT_NE(drawn.find("file 12345/12345  all 10000/20000"), std::string::npos)
          << "the counts alone: " << drawn;
    }
    EXPECT_EQ(lines.back().find_first_not_of(' '), std::string::npos) << "erased at the end";
  }
}

std::string ReadBack(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

// A file name may hold escape sequences that retitle or clear a terminal:
// on a terminal they show as "?", in a file or a pipe the log stays as it was.
TEST(ConsoleRunViewTest, ControlCharactersOfNamesNeverReachATerminal) {
  // Log lines and problems are UTF-8, where U+009B is the 8-bit CSI.
  const std::string line =
      "a\x1B]0;pwned\x07"
      "b\x1B[2J"
      "c.umd";
  const std::string path = "in/" + line +
                           "\xC2\x9B"
                           "d";
  const std::string lineShown = "a?]0;pwned?b?[2Jc.umd";
  const std::string pathShown = "in/" + lineShown + "?d";
  {
    Terminal out, err;
    ASSERT_TRUE(out.File() && err.File());
    {
      ConsoleRunView view(nullptr, out.File(), err.File());
      view.LogLine(line);
      view.Problem(path, "not a UMD e-book");
      view.RunEnded({}, "完成，总文件数：1。\n成功完成：1");
    }
    const std::string drawn = out.Drawn();
    EXPECT_NE(drawn.find(lineShown), std::string::npos);
    // A terminal turns LF into CR LF; a message keeps its lines.
    EXPECT_NE(drawn.find("完成，总文件数：1。\r\n成功完成：1"), std::string::npos) << drawn;
    const std::string problems = err.Drawn();
    EXPECT_NE(problems.find("velisto-convert: " + pathShown + ": not a UMD e-book"),
              std::string::npos)
        << problems;
    EXPECT_EQ(problems.find('\x07'), std::string::npos);
  }
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out && err);
  {
    ConsoleRunView view(nullptr, out, err);
    view.LogLine(line);
    view.Problem(path, "why");
  }
  EXPECT_EQ(ReadBack(out), line + "\n") << "scripts read the log as it was";
  EXPECT_EQ(ReadBack(err), "velisto-convert: " + pathShown + ": why\n");
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
}  // namespace velisto
