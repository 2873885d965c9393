#include "convert/ConversionRun.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "convert/RunMessages.h"
#include "platform/TempFiles.h"
#include "text/CodePages.h"
#include "text/FileSystem.h"
#include "text/PathNames.h"

namespace velisto {
namespace {

constexpr char kTempFolderName[] = "VELISTO";
constexpr char kTempProjectPrefix[] = "DNX";

// The extension with its dot, lower-cased; multibyte characters stay intact.
std::string LowerExtension(const std::string& path) {
  std::string ext = ExtensionOf(path);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

std::string Ansi(const char* utf8) { return AnsiFromUtf8(utf8); }

std::string Summary(int total, int failed) {
  char text[512];
  std::snprintf(text, sizeof text, messages::kSummaryFormat, total, total - failed, failed);
  return AnsiFromUtf8(text);
}

}  // namespace

ConversionRun::ConversionRun(RunView& view, ReaderTable readers, ProjectWriter* writer)
    : view_(view), readers_(std::move(readers)), writer_(writer) {}

ConversionRun::~ConversionRun() {
  running_ = false;
  WaitUntilIdle();
}

bool ConversionRun::IsBusy() const {
  // The stop routine's last reports wait for the owner thread: a run started
  // before it returns would join it from that thread and never return.
  return stopRequested_ || workerSet_ || running_ || workerAlive_ || stopperAlive_;
}

bool ConversionRun::StartRun(const std::string& saveFolder, const ConversionSettings& settings) {
  if (IsBusy()) return false;
  if (worker_.joinable()) worker_.join();
  if (stopper_.joinable()) stopper_.join();
  saveFolder_ = saveFolder;
  settings_ = settings;
  running_ = true;
  stopRequested_ = false;
  workerAlive_ = true;
  workerSet_ = true;
  worker_ = std::thread([this] {
    RunWorker();
    workerAlive_ = false;
  });
  return true;
}

void ConversionRun::RequestStop() {
  view_.SetButtonState(RunButton::Stop, false, false);
  view_.SetButtonState(RunButton::Run, false, true);
  if (workerSet_ && running_ && !stopRequested_) {
    stopRequested_ = true;
    if (stopper_.joinable()) stopper_.join();
    stopperAlive_ = true;
    stopper_ = std::thread([this] {
      StopWorker();
      stopperAlive_ = false;
    });
  }
}

void ConversionRun::RunWorker() {
  view_.SetButtonState(RunButton::Stop, true, true);
  const int n = view_.SourceCount();
  view_.SetOverallRange(n);
  view_.SetOverallPos(0);
  view_.ClearLog();
  {
    std::lock_guard lock(outcomeMutex_);
    outcome_ = RunOutcome{};
  }

  if (!CreateDirectoryTree(saveFolder_)) {
    {
      std::lock_guard lock(outcomeMutex_);
      outcome_.FolderFailed = true;
    }
    view_.ShowMessage(Ansi(messages::kCreateFolderFailed));
    EndRun();
    return;
  }

  // Projects left behind by a run that was killed.
  RemoveStaleTempFiles(TempFolder());

  int failed = 0;
  for (int i = 0; i < view_.SourceCount(); ++i) {
    if (!running_) break;
    const std::string path = view_.SourcePath(i);
    const std::string name = AnsiFromUtf8(FileNameOf(path));
    view_.AddLogLine(Ansi(messages::kProcessing) + name);
    view_.SetFilePos(0);

    const auto reader = readers_.find(LowerExtension(path));
    const std::string temp = reader == readers_.end() ? "" : reader->second(path, *this);

    if (!running_) {
      view_.AddLogLine(Ansi(messages::kStoppedByUser));
      if (!temp.empty()) unlink(temp.c_str());
      break;
    }
    if (temp.empty()) {
      view_.AddLogLine(Ansi(messages::kNotSupported));
      ++failed;
      std::lock_guard lock(outcomeMutex_);
      outcome_.FailedCount = failed;
    } else {
      if (writer_) writer_->WriteProjectAsTxt(path, temp, {settings_, saveFolder_, running_});
      view_.AddLogLine(Ansi(messages::kDonePrefix) + name + Ansi(messages::kDoneSuffix));
      unlink(temp.c_str());
    }
    view_.SetOverallPos(i + 1);
  }

  if (running_) {
    const int total = view_.SourceCount();
    {
      std::lock_guard lock(outcomeMutex_);
      outcome_.Completed = true;
      outcome_.FileCount = total;
    }
    view_.ShowMessage(Summary(total, failed));
  }
  EndRun();
}

void ConversionRun::EndRun() {
  running_ = false;
  stopRequested_ = false;
  workerSet_ = false;
  view_.SetButtonState(RunButton::Stop, false, false);
  view_.SetButtonState(RunButton::Run, true, true);
}

void ConversionRun::StopWorker() {
  running_ = false;
  for (int check = 0; check < kStopChecks && workerSet_ && workerAlive_; ++check)
    std::this_thread::sleep_for(std::chrono::milliseconds(kStopCheckMillis));
  stopRequested_ = false;
  running_ = false;
  workerSet_ = false;
  view_.ShowMessage(Ansi(messages::kInterrupted));
  view_.SetButtonState(RunButton::Stop, false, false);
  view_.SetButtonState(RunButton::Run, true, true);
}

int ConversionRun::Report(int code, int value) {
  if (code == ProgressRange) view_.SetFileRange(value);
  else if (code == ProgressStep) view_.SetFilePos(value);
  return 0;
}

std::string ConversionRun::TempFolder() {
  std::string parent = SystemTempFolder();
  CreateDirectoryTree(parent);
  return PrivateFolder(parent, kTempFolderName);
}

std::string ConversionRun::NewTempProjectPath() {
  return CreateUniqueFile(TempFolder(), kTempProjectPrefix);
}

void ConversionRun::WaitUntilIdle() {
  if (worker_.joinable()) worker_.join();
  if (stopper_.joinable()) stopper_.join();
}

RunOutcome ConversionRun::Outcome() const {
  std::lock_guard lock(outcomeMutex_);
  return outcome_;
}

}  // namespace velisto
