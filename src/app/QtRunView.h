#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/CoreTexts.h"
#include "app/RunSummary.h"
#include "convert/RunEvents.h"
#include "convert/SourceScan.h"

class QAbstractButton;
class QListWidget;
class QProgressBar;

namespace velisto {

// The controls of the main window that a run drives.
struct RunWidgets {
  QListWidget* Sources;
  QListWidget* Log;
  QProgressBar* OverallBar;
  QProgressBar* FileBar;
  QAbstractButton* RunButton;
  QAbstractButton* StopButton;
};

// The run's events on the window. The run's threads post each event to the
// window's thread and go straight on; the window shows them in the order
// they were posted. Events still posted when the view goes are never shown.
// Make it, and call its own functions, on the window's thread.
class QtRunView : public RunEvents {
 public:
  using MessageBox = std::function<void(const QString&)>;

  // texts: how the core's words are shown.
  // ended: called once a run's end has been shown.
  QtRunView(RunWidgets widgets, MessageBox showMessage, CoreTexts texts,
            std::function<void()> ended = {});

  // The source list as it stands, for the next run, so that entries added or
  // removed meanwhile change nothing the run converts or counts.
  BookList TakeSources();

  // The buttons as 运行 leaves them until the run has started; a new run's
  // end is not yet shown.
  void ShowStarting();
  // The buttons as 停止 leaves them until the run has ended.
  void ShowStopping();
  // True once the last run's end has been shown.
  bool EndShown() const { return endShown_; }

  void RunStarted(int books) override;
  void LogLine(const std::string& text) override;
  // Shown on a line of its own below the file's last log line, and as that
  // line's tip.
  void Problem(const std::string& path, const std::string& text) override;
  void FileRange(int chapters) override;
  void FilePos(int chapter) override;
  void OverallPos(int books) override;
  // Counted for the summary. A converted book fills the file bar: its
  // reader's last step stops one short of the range. A skipped book, which
  // the run logs nothing of, gets a line that says so.
  void BookEnded(int i, const BookReport& report) override;
  // The summary in a message box, then the buttons as they are between runs.
  void RunEnded(const RunOutcome& outcome, const std::string& words) override;

 private:
  void Post(std::function<void()> show);
  // Scrolls the log to its end once the lines queued now are shown; on the
  // window's thread.
  void ScrollLogSoon();
  void ShowIdle();

  RunWidgets widgets_;
  MessageBox showMessage_;
  const CoreTexts texts_;
  std::function<void()> ended_;
  // The run's sources and how its books ended, on the window's thread.
  BookList sources_;
  RunTally tally_;
  // What the run's threads post to; it lives on the window's thread, and
  // what is posted to it goes with it.
  QObject receiver_;
  // The bars' ranges as the run set them; the widgets cannot show an empty
  // range without turning into a busy indicator. Window's thread only, as
  // is the rest.
  int overallRange_ = 0;
  int fileRange_ = 0;
  bool stopping_ = false;
  bool endShown_ = true;
  bool scrollPending_ = false;  // on the window's thread
};

}  // namespace velisto
