#pragma once

#include <string>
#include <vector>

namespace velisto {

struct InfoOptions {
  enum class Action { Describe, Help, Version, UsageError };
  Action What = Action::Describe;
  std::string Error;
  std::string CoverFile;            // --cover: where the one book's cover goes
  std::vector<std::string> Inputs;  // files and folders, as given
};

InfoOptions ParseInfoOptions(int argc, char** argv);
// The help; the formats named from the reader table.
std::string InfoUsage();

}  // namespace velisto
