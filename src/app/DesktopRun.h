#pragma once

#include <QThread>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "app/QtRunView.h"
#include "convert/BookOutputPlace.h"
#include "convert/ConversionRun.h"
#include "formats/StandardFormats.h"
#include "reader/ReaderTable.h"
#include "settings/ConversionSettings.h"

namespace velisto {

// The window's batch run: the run's call on a thread of its own, its
// events shown through QtRunView, and 停止. Make it and call it on the
// window's thread.
class DesktopRun {
 public:
  // ended: called on the window's thread once a run's end has been shown.
  DesktopRun(ReaderTable readers, RunWidgets widgets, QtRunView::MessageBox showMessage,
             std::function<void()> ended = {});
  DesktopRun(const DesktopRun&) = delete;
  DesktopRun& operator=(const DesktopRun&) = delete;
  // Asks a run still going to stop and waits for it; the window is shown
  // nothing more of it. The run never waits for the window, so this wait
  // ends.
  ~DesktopRun();

  // Starts converting the source list as it stands; false while a run is
  // busy.
  bool Start(const std::string& saveFolder, const ConversionSettings& settings);
  // 停止: the buttons as a stop leaves them and, while a run is busy, the
  // run asked to stop.
  void RequestStop();
  // Waits for the run's thread to end; called once the run's end has been
  // shown, that is a short wait.
  void Wait();

  // From Start until the run's thread has ended and its end has been shown.
  bool IsBusy() const;
  bool IsStopRequested() const { return IsBusy() && stop_.stop_requested(); }
  bool IsRunning() const { return IsBusy() && !stop_.stop_requested(); }
  // The stop of the run that is busy, or of the last one.
  std::stop_token StopToken() const { return stop_.get_token(); }

 private:
  BookOutputPlace writer_{StandardOutputFormats()};
  ConversionRun run_;
  QtRunView view_;
  std::stop_source stop_;
  std::unique_ptr<QThread> thread_;
};

}  // namespace velisto
