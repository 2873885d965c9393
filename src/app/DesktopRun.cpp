/*
 * Runs one batch conversion at a time on a worker thread. Start hands the worker its sources,
 * settings and a stop token, and the view is passed in to show the run's events. Busy ends only
 * when the thread has finished and the view has shown the end.
 */
#include "app/DesktopRun.h"

#include <utility>

namespace velisto {

DesktopRun::DesktopRun(ReaderTable readers, RunWidgets widgets, QtRunView::MessageBox showMessage,
                       std::function<void()> ended)
    : run_(readers, &writer_),
      view_(widgets, std::move(showMessage), CoreTexts(readers, StandardOutputFormats()),
            std::move(ended)) {}

DesktopRun::~DesktopRun() {
  stop_.request_stop();
  if (thread_) thread_->wait();
}

bool DesktopRun::IsBusy() const { return thread_ && (!view_.EndShown() || !thread_->isFinished()); }

bool DesktopRun::Start(const std::string& saveFolder, const ConversionSettings& settings) {
  if (IsBusy()) return false;
  RunRequest request{view_.TakeSources(), saveFolder, settings, JobsForProcessors(settings.Jobs)};
  // A stop request cannot be withdrawn, so each run needs a fresh source.
  stop_ = std::stop_source();
  view_.ShowStarting();
  thread_.reset(QThread::create([this, request = std::move(request), stop = stop_.get_token()] {
    run_.Run(request, view_, stop);
  }));
  thread_->start();
  return true;
}

void DesktopRun::Wait() {
  if (thread_) thread_->wait();
}

void DesktopRun::RequestStop() {
  view_.ShowStopping();
  if (IsBusy()) stop_.request_stop();
}

}  // namespace velisto
