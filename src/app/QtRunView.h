#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "convert/RunView.h"
#include "convert/SourceScan.h"

class QAbstractButton;
class QListWidget;
class QProgressBar;
class QWidget;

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

// The run's view on the window. Calls from the run's threads are carried to
// the window's thread and wait there until handled, so reports keep their
// order and the run never gets ahead of what the window shows. The run's
// sources are the list as TakeSources found it, so that entries added or
// removed meanwhile change nothing the run converts or counts.
class QtRunView : public RunView {
 public:
  using MessageBox = std::function<void(const QString&)>;

  // owner: the window whose thread handles the calls.
  QtRunView(QWidget* owner, RunWidgets widgets, MessageBox showMessage);

  // From now on calls are answered without touching the window (an empty
  // list, no message boxes): the window is going away while a run lingers.
  void Detach();
  // True while a call from another thread waits for the window's thread.
  bool HasPendingCalls() const { return pending_.load() > 0; }

  // Takes the source list as it stands, for the next run. Call it on the
  // window's thread while no run is busy: the run's threads read it unlocked.
  void TakeSources();

  int SourceCount() override;
  std::string SourcePath(int i) override;
  std::string SourceSubfolder(int i) override;
  void ClearLog() override;
  void AddLogLine(const std::string& text) override;
  void SetOverallRange(int n) override;
  void SetOverallPos(int p) override;
  void SetFileRange(int n) override;
  void SetFilePos(int p) override;
  void ShowMessage(const std::string& text) override;
  void SetButtonState(RunButton button, bool enabled, bool visible) override;
  // Shown as the tip of the file's last log line.
  void ReportProblem(const std::string& path, const std::string& text) override;
  // A converted book fills the file bar: its reader's last step stops one
  // short of the range.
  void BookEnded(int i, const BookReport& report) override;

 private:
  void OnWindowThread(const std::function<void()>& call);

  QWidget* owner_;
  RunWidgets widgets_;
  MessageBox showMessage_;
  std::vector<FoundBook> sources_;  // the paths' bytes, and their sub-folders
  // The bars' ranges as the run set them; the widgets cannot show an empty
  // range without turning into a busy indicator.
  int overallRange_ = 0;
  int fileRange_ = 0;
  std::atomic<bool> detached_{false};
  std::atomic<int> pending_{0};
};

}  // namespace velisto
