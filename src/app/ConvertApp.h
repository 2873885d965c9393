#pragma once

#include <string>
#include <vector>

namespace velisto {

// Starts the program: hands the files to the window of an earlier start,
// or opens the settings store and shows the main window until it is closed,
// taking the files of later starts into its list.
class CConvertApp {
 public:
  // sources: the files and folders the program was started with (the file
  // system's bytes), put in the list as if dropped on it.
  // Returns the program's exit status.
  int Run(const std::vector<std::string>& sources = {});
};

}  // namespace velisto
