#pragma once

#include <string>
#include <vector>

#include "reader/ReaderProgress.h"
#include "reader/ReaderTable.h"

namespace velisto::test {

// A reader's progress reports, each as "code:value".
class RecordingProgress : public ReaderProgress {
 public:
  int Report(int code, int value) override {
    reports.push_back(std::to_string(code) + ":" + std::to_string(value));
    return 0;
  }
  std::vector<std::string> reports;
};

// What the run offers a reader, keeping what the reader reports and warns.
class RecordingServices : public ReaderServices {
 public:
  ReaderProgress& Progress() override { return progress; }
  void Warn(const std::string& text) override { warnings.push_back(text); }
  RecordingProgress progress;
  std::vector<std::string> warnings;
};

}  // namespace velisto::test
