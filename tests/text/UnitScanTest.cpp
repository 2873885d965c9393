#include <gtest/gtest.h>

#include <string>

#include "text/UnitScan.h"

namespace velisto {
namespace {

// A 0 unit at every place of texts long enough for each width the scan
// takes, the units starting at an odd byte too; bytes of 0 that are only
// half of a unit never count.
TEST(UnitScanTest, FindsTheFirstZeroUnitWhereverItLies) {
  for (size_t units = 0; units <= 80; units += 79) {
    for (size_t zeroAt = 0; zeroAt <= units; ++zeroAt) {
      std::string text;
      for (size_t k = 0; k < units; ++k)
        text += k == zeroAt ? std::string(2, '\0')
                : k % 2     ? std::string("\0\x4E", 2)
                            : std::string("\x4E\0", 2);
      for (const size_t shift : {0, 1}) {
        const std::string placed = std::string(shift, 'x') + text;
        EXPECT_EQ(
            UnitsBeforeZero(reinterpret_cast<const std::uint8_t*>(placed.data()) + shift, units),
            std::min(zeroAt, units))
            << units << " units, 0 at " << zeroAt << ", shifted " << shift;
      }
    }
  }
}

}  // namespace
}  // namespace velisto
