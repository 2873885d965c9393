#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "epub/BookIdentifier.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

TEST(EpubBookIdentifier, HoldsTheSumsAndLengthOfTheFile) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "abc", "abc");
  // CRC-32 352441c2, Adler-32 024d0127, 3 bytes: the sums' bits around the
  // version nibble 8 and the variant bits 10, then the length.
  EXPECT_EQ(BookIdentifierOf(dir / "abc"), "urn:uuid:352441c2-024d-8012-9c00-000000000003");
}

TEST(EpubBookIdentifier, SameFileSameIdentifierAndAnyChangeShows) {
  test::TempDir dir;
  // Several blocks, so that a change after the first block must show.
  std::string book(300000, '\0');
  for (std::size_t i = 0; i < book.size(); ++i) book[i] = static_cast<char>(i * 7 % 251);
  std::string lastByteChanged = book;
  lastByteChanged.back() ^= 1;
  const struct {
    const char* Name;
    std::string Bytes;
  } files[] = {
      {"book", book},
      {"copy", book},
      {"last byte changed", lastByteChanged},
      {"one byte longer", book + '\0'},
      {"empty", ""},
  };
  std::vector<std::string> ids;
  for (const auto& file : files) {
    test::WriteFileBytes(dir / file.Name, file.Bytes);
    ids.push_back(BookIdentifierOf(dir / file.Name));
    EXPECT_TRUE(std::regex_match(
        ids.back(), std::regex("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                               "[0-9a-f]{12}")))
        << file.Name << ": " << ids.back();
  }
  EXPECT_EQ(ids[0], ids[1]);
  for (std::size_t i = 2; i < ids.size(); ++i) EXPECT_NE(ids[0], ids[i]) << files[i].Name;
}

TEST(EpubBookIdentifier, NoneForWhatCannotBeRead) {
  test::TempDir dir;
  EXPECT_EQ(BookIdentifierOf(dir / "missing"), "");
  EXPECT_EQ(BookIdentifierOf(dir.Path()), "");
}

}  // namespace
}  // namespace velisto
