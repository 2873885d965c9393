#pragma once

#include <string>
#include <vector>

namespace velisto {

// Starts the program: opens the settings store and shows the main window
// until it is closed.
class CConvertApp {
 public:
  // sources: the files and folders the program was started with (the file
  // system's bytes), put in the list as if dropped on it.
  // Returns the program's exit status.
  int Run(const std::vector<std::string>& sources = {});
};

}  // namespace velisto
