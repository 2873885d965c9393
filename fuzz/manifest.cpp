// The MIDlet manifest parser over arbitrary text.
#include <string>

#include "FuzzTarget.h"
#include "jar/MidletInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxFuzzInput) return 0;
  velisto::MidletInfo info;
  velisto::ParseManifest(std::string(reinterpret_cast<const char*>(data), size), info);
  return 0;
}
