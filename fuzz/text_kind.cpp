// Text kind detection, decoding and encoding over arbitrary bytes.
#include "FuzzTarget.h"
#include "text/EncodedText.h"
#include "text/TextKind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kMaxFuzzInput) return 0;
  // The first byte picks the kind to load as (or detection).
  const int kinds[] = {-1, 0, 1, 2, 3, 4, 10, 11, 20, 30};
  velisto::EncodedText text;
  text.LoadBytes(data + 1, static_cast<std::int32_t>(size - 1), kinds[data[0] % 10], -1);
  std::unique_ptr<velisto::TextBuffer> utf8 = text.ToUtf8(0);
  for (int kind : {0, 1, 2, 3, 4, 10, 11, 20}) utf8->Encode(kind);
  return 0;
}
