#pragma once

namespace velisto {

// Starts the program: opens the settings store and shows the main window
// until it is closed.
class CConvertApp {
 public:
  // Returns the program's exit status.
  int Run();
};

}  // namespace velisto
