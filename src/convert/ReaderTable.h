#pragma once

#include <functional>
#include <map>
#include <string>

#include "convert/ReaderProgress.h"

namespace velisto {

// What the run offers a reader while it works on the run's worker thread.
class ReaderServices {
 public:
  virtual ~ReaderServices() = default;
  // Reserves a new empty file in the temporary folder; "" when none can be made.
  virtual std::string NewTempProjectPath() = 0;
  virtual ReaderProgress& Progress() = 0;
};

// Turns the e-book at path (UTF-8) into a new temporary book project and
// returns the project's path, or "" when the file gives no book.
using ReaderFunction = std::function<std::string(const std::string& path, ReaderServices&)>;

// Readers keyed by the lower-cased extension with its dot (".umd").
using ReaderTable = std::map<std::string, ReaderFunction>;

// The readers the program knows, entered when it starts.
ReaderTable StandardReaders();

}  // namespace velisto
