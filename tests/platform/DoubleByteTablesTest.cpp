/*
 * Checks the table-driven GBK and Big5 conversions against the plain route through UTF-16, which
 * serves as the reference. Two parameterized tests walk 16-bit values one at a time; what the
 * tables decline is skipped, and a bound on the count keeps a table that declines everything from
 * passing. Randomized tests then send whole byte strings through Recode and through a decode and
 * encode round trip that must lose nothing.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/Charsets.h"
#include "platform/DoubleByteTables.h"

namespace velisto {
namespace {

// What ICU's converter alone makes of a text.
std::string ConverterEncodes(std::string_view utf8, int codePage) {
  return EncodeFromUtf16(DecodeToUtf16(utf8, kCodePageUtf8), codePage);
}
std::string ConverterDecodes(std::string_view bytes, int codePage) {
  return EncodeFromUtf16(DecodeToUtf16(bytes, codePage), kCodePageUtf8);
}

class DoubleByteTablesTest : public testing::TestWithParam<int> {};

TEST_P(DoubleByteTablesTest, EveryCharacterEncodesAsTheConverterHasItOrIsLeftToIt) {
  const DoubleByteTables* tables = DoubleByteTables::For(GetParam());
  ASSERT_NE(tables, nullptr);
  int left = 0;
  for (std::uint32_t c = 1; c < 0x10000; ++c) {
    // Surrogates are halves of a pair, not characters, and have no UTF-8 form of their own.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const char16_t unit = static_cast<char16_t>(c);
    const std::string utf8 = EncodeFromUtf16({&unit, 1}, kCodePageUtf8);
    std::string out;
    if (!tables->Encode(utf8, out)) {
      ++left;
      continue;
    }
    ASSERT_EQ(out, EncodeFromUtf16({&unit, 1}, GetParam())) << std::hex << c;
    std::size_t count = 0;
    ASSERT_TRUE(tables->CountBytes(utf8, count));
    ASSERT_EQ(count, out.size());
  }
  // The loop tries 63487 characters, 65535 values less 2048 surrogates, and at most 99 of them may
  // be declined.
  EXPECT_LT(left, 100) << "the tables take almost every character";
}

TEST_P(DoubleByteTablesTest, EveryCodeDecodesAsTheConverterHasItOrIsLeftToIt) {
  const DoubleByteTables* tables = DoubleByteTables::For(GetParam());
  ASSERT_NE(tables, nullptr);
  int decoded = 0;
  for (std::uint32_t code = 0; code < 0x10000; ++code) {
    std::string bytes;
    // Below 0x100 the code is one byte, above it a lead and a trail byte: 0x41 gives 41, 0xD6D0
    // gives D6 D0.
    if (code >= 0x100) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    std::string out;
    if (!tables->Decode(bytes, out)) continue;
    ++decoded;
    ASSERT_EQ(out, ConverterDecodes(bytes, GetParam())) << std::hex << code;
  }
  EXPECT_GT(decoded, 13000) << "the tables take the code page's characters";
}

// Texts mixing characters, ASCII, bytes that are no character and broken
// UTF-8 come out of Recode as the converter alone gives them.
TEST_P(DoubleByteTablesTest, RecodeGivesWhatTheConverterGivesForAnyBytes) {
  // The code page number is the seed, so each page gets its own texts and a failing round repeats
  // on the next run.
  std::mt19937 random(GetParam());
  const std::string pieces[] = {"中文", "a",        "\r\n",     "€",    "\xE4\xB8",
                                "\x80", "\xFF",     "\xC0\xAF", "後來", "\xF0\x9F\x98\x80",
                                "가",   "\xD6\xD0", "\xA4\xA4", "\x81"};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Pieces are joined without separators, so a lone 0x81 can take the first byte of the next
    // piece as its trail byte, and a cut-off UTF-8 sequence can run into ASCII.
    for (int i = 0; i < 6; ++i) text += pieces[random() % std::size(pieces)];
    ASSERT_EQ(Recode(text, kCodePageUtf8, GetParam()), ConverterEncodes(text, GetParam()))
        << testing::PrintToString(text);
    ASSERT_EQ(Recode(text, GetParam(), kCodePageUtf8), ConverterDecodes(text, GetParam()))
        << testing::PrintToString(text);
  }
}

// Bytes kept by their stand-ins come back as they were. (GBK: Big5 gives
// some of its characters two codes, and decoded they come back as one.)
TEST(DoubleByteTablesTest, KeptBytesComeBackWhole) {
  std::mt19937 random(1);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    // The remainder is taken before the OR, so two bytes in three get their high bit set (0x41
    // becomes 0xC1) and the others keep any value. That makes double-byte pairs frequent while
    // broken ones still occur.
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(random() % 0x100 | (i % 3 ? 0x80 : 0));
    if (bytes.find('\0') != std::string::npos) continue;
    const std::string held = DecodeKeepingBytes(bytes, kCodePageGbk);
    std::string back(bytes.size() * 2 + 4, '\0');
    back.resize(EncodeFromUtf8(held, kCodePageGbk, [&](std::size_t n) {
      // Resizing may move the string's storage, so the pointer is taken after it. The outer resize
      // then trims the string to the length the encoder returned.
      back.resize(n);
      return back.data();
    }));
    ASSERT_EQ(back, bytes) << testing::PrintToString(bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, DoubleByteTablesTest,
                         testing::Values(kCodePageGbk, kCodePageBig5));

TEST(DoubleByteTablesTest, OnlyGbkAndBig5HaveTables) {
  EXPECT_EQ(DoubleByteTables::For(kCodePageUtf8), nullptr);
  EXPECT_EQ(DoubleByteTables::For(1252), nullptr);
  // Comparing pointers shows that both names lead to the same table object, not to two equal ones.
  EXPECT_EQ(DoubleByteTables::For(kCodePageAnsi), DoubleByteTables::For(kCodePageGbk));
}

}  // namespace
}  // namespace velisto
