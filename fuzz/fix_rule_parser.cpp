// The velisto-fix rule syntax over arbitrary text.
#include <string>

#include "FuzzTarget.h"
#include "cli/FixOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxFuzzInput) return 0;
  std::string error;
  velisto::ParseFixRule(std::string(reinterpret_cast<const char*>(data), size), error);
  return 0;
}
