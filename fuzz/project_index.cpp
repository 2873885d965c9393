// The book project index reader over arbitrary bytes.
#include <vector>

#include "FuzzTarget.h"
#include "book/ProjectIndex.h"

// Gives the input to the index reader as one byte vector and writes back what it accepts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxFuzzInput) return 0;
  const std::vector<std::uint8_t> bytes(data, data + size);
  velisto::ConversionSettings settings;
  std::vector<velisto::Chapter> chapters;
  // The written index is not compared with the input.
  if (velisto::ReadProjectIndexFromMemory(bytes, settings, chapters))
    velisto::WriteProjectIndexToMemory(settings, chapters);
  return 0;
}
