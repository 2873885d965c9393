/*
 * Feeds hand-built picture bytes to the code that recognises a picture's kind, reads its size from
 * the header and decides whether it may be shown. Small builders assemble PNG, JPEG, BMP and GIF
 * headers byte by byte, so a case can spoil one field and leave the rest well formed. Tables of
 * named cases pair such bytes with the expected answer, and each case is traced by name. Two
 * further tests cut whole pictures at every length, to show that an answer, once given, stays the
 * same as more bytes arrive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "book/ImageKind.h"
#include "platform/FastDeflate.h"
#include "support/Pictures.h"

namespace velisto {

// Found by argument lookup, so in the type's own namespace.
void PrintTo(const PictureSize& size, std::ostream* out) {
  *out << size.Width << " x " << size.Height;
}

namespace {

using std::string_literals::operator""s;

// Copies the string's whole range, so zeros inside it are kept and '\xFF' arrives as the byte 255
// whether or not char is signed.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// "BM", file size, reserved, pixel offset, then an information header length.
std::string BmpStart(std::uint32_t infoLength) {
  // These 14 bytes leave file size and pixel offset at zero, so the cases that expect Bmp also
  // show that recognition does not depend on those fields.
  std::string head = "BM"s + std::string(12, '\0');
  // Low byte first: a length of 124 becomes 7C 00 00 00.
  for (int i = 0; i < 4; ++i) head += static_cast<char>((infoLength >> (8 * i)) & 0xFF);
  return head + std::string(infoLength, '\0');
}

TEST(ImageKind, KnownFromFirstBytes) {
  struct Case {
    const char* Name;
    std::string Bytes;
    ImageKind Kind;
    std::string_view Extension, MediaType;
  };
  // The s suffix matters: it passes the literal's length along, where a plain C string would end
  // at its first zero. In the text starting BM, the four bytes at offset 14, where a header length
  // would stand, are "nual". The short BM case has 16 bytes, so it ends two bytes into that
  // length. The mangled PNG has lost the carriage return of its signature, as a text-mode copy
  // would do.
  const std::vector<Case> cases = {
      {"jpeg", "\xFF\xD8\xFF\xE0"s + std::string(16, '\0'), ImageKind::Jpeg, ".jpg", "image/jpeg"},
      {"jpeg, magic alone", "\xFF\xD8\xFF"s, ImageKind::Jpeg, ".jpg", "image/jpeg"},
      {"jpeg cut short", "\xFF\xD8"s, ImageKind::None, "", ""},
      {"png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, ImageKind::Png, ".png", "image/png"},
      {"png mangled by text mode", "\x89PNG\n\x1A\n\0"s, ImageKind::None, "", ""},
      {"gif87a", "GIF87a\1\0\1\0"s, ImageKind::Gif, ".gif", "image/gif"},
      {"gif89a", "GIF89a\1\0\1\0"s, ImageKind::Gif, ".gif", "image/gif"},
      {"gif of no version", "GIF90a\1\0\1\0"s, ImageKind::None, "", ""},
      {"bmp, Windows header", BmpStart(40), ImageKind::Bmp, ".bmp", "image/bmp"},
      {"bmp, OS/2 header", BmpStart(12), ImageKind::Bmp, ".bmp", "image/bmp"},
      {"bmp, version 5 header", BmpStart(124), ImageKind::Bmp, ".bmp", "image/bmp"},
      {"text starting BM", "BMW owners' manual, chapter one"s, ImageKind::None, "", ""},
      {"BM too short for a header", "BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0"s, ImageKind::None, "", ""},
      {"empty", ""s, ImageKind::None, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ImageKind kind = ImageKindOf(Bytes(c.Bytes));
    // Kind, extension and media type are checked for refused bytes too: None has to map to two
    // empty texts.
    EXPECT_EQ(kind, c.Kind);
    EXPECT_EQ(ImageExtension(kind), c.Extension);
    EXPECT_EQ(ImageMediaType(kind), c.MediaType);
  }
}

// Gives the lowest count bytes, highest first: 1200 in two bytes is 04 B0. Higher bits are dropped
// without notice, so the value must fit; count may be at most 4, since a shift by 32 or more is
// undefined here.
std::string BigEndian(std::uint32_t value, int count) {
  std::string out;
  for (int i = count - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// The reverse order of BigEndian, with the same limits: 800 in two bytes is 20 03.
std::string LittleEndian(std::uint32_t value, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// The signature and a whole IHDR chunk of the given sides (an RGB picture
// of 8-bit samples), its CRC made for the bytes given in place of the rest
// when there are some.
std::string PngHead(std::uint32_t width, std::uint32_t height,
                    const std::string& rest = "\x08\x02\0\0\0"s) {
  // A PNG chunk's CRC covers its type and data but not its length, so those two are joined first.
  // The length written below is fixed at 13, two sides of 4 bytes and 5 of rest, so rest must stay
  // 5 bytes long. The whole head is 33 bytes, with the CRC at offset 29, which the cases that cut
  // or overwrite it rely on.
  const std::string chunk = "IHDR"s + BigEndian(width, 4) + BigEndian(height, 4) + rest;
  return "\x89PNG\r\n\x1A\n"s + BigEndian(13, 4) + chunk +
         BigEndian(Crc32(0, chunk.data(), chunk.size()), 4);
}

// A marker segment: 0xFF, the marker, a length counting itself, the payload.
std::string Segment(std::uint8_t marker, const std::string& payload) {
  // The length has 16 bits, so a payload may hold at most 65533 bytes. Frame's 9 bytes give a
  // length of 11, written 00 0B.
  return "\xFF"s + static_cast<char>(marker) + BigEndian(payload.size() + 2, 2) + payload;
}

// A frame header's payload: 8-bit samples, lines, samples per line, one component.
std::string Frame(std::uint32_t width, std::uint32_t height) {
  // Height goes before width, the reverse of the parameters: Frame(1000, 1500) starts 08 05 DC 03
  // E8. Sides above 65535 would lose their high bits.
  return "\x08"s + BigEndian(height, 2) + BigEndian(width, 2) + "\x01\x01\x11\x00"s;
}

// SOI, the segments given, then a scan and EOI.
std::string JpegOf(const std::string& segments) {
  // The scan names component 1, the one Frame declares, so frame and scan agree.
  return "\xFF\xD8"s + segments + Segment(0xDA, "\x01\x01\x00\x00\x3F\x00"s) + "\x3F\xFF\xD9"s;
}

// A BMP's file header and an information header of infoLength bytes with
// these sides: 16-bit for the core header of length 12, 32-bit else.
std::string BmpOf(std::uint32_t infoLength, std::int64_t width, std::int64_t height) {
  // The sides come as 64-bit numbers so that both 0xFFFF and INT32_MIN fit. The casts below wrap a
  // negative one to two's complement: -240 is written 10 FF FF FF.
  const int side = infoLength == 12 ? 2 : 4;
  std::string head = "BM"s + std::string(12, '\0') + LittleEndian(infoLength, 4) +
                     LittleEndian(static_cast<std::uint32_t>(width), side) +
                     LittleEndian(static_cast<std::uint32_t>(height), side);
  // Pads the header to its declared length: with 12 the fields end at byte 22 and grow to 26, with
  // 40 they end at 26 and grow to 54.
  head.resize(14 + infoLength, '\0');
  return head;
}

TEST(ImageKind, PictureSizeFromItsHeader) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::optional<PictureSize> Size;
  };
  // A complete JPEG of its own, later placed inside an Exif segment. A reader that searched for
  // frame markers instead of skipping segments by length would report 160 x 120 for a picture of
  // 3000 x 4000.
  const std::string thumbnail = JpegOf(Segment(0xC0, Frame(160, 120)));
  // Many cases sit one step from a valid header. The PNG cut at 23 bytes lacks the last byte of
  // its height, and the BMP cut at 25 likewise. Markers C4 and CC lie among the frame markers but
  // hold tables; the C4 payload carries a decoy of 1 x 1. The short JPEG frame has length 7, which
  // leaves 5 bytes: both sides are there, but no component count. INT32_MIN as a height has the
  // magnitude 0x80000000, which needs an unsigned side.
  const std::vector<Case> cases = {
      {"test png", test::Png(), PictureSize{2, 2}},
      {"test gif", test::Gif(), PictureSize{1, 1}},
      {"test jpeg", test::Jpeg(), PictureSize{8, 8}},
      {"png, wider than high", PngHead(1200, 1700), PictureSize{1200, 1700}},
      {"png of no width", PngHead(0, 1700), std::nullopt},
      {"png beyond its largest side", PngHead(0x80000000u, 10), std::nullopt},
      {"png cut in its header", PngHead(1200, 1700).substr(0, 23), std::nullopt},
      {"png starting with another chunk",
       "\x89PNG\r\n\x1A\n"s + BigEndian(13, 4) + "tEXt"s + BigEndian(5, 4) + BigEndian(5, 4) +
           "\x08\x02\0\0\0"s,
       std::nullopt},
      {"gif87a", "GIF87a"s + LittleEndian(800, 2) + LittleEndian(1280, 2) + "\0\0\0"s,
       PictureSize{800, 1280}},
      {"gif cut in its screen", "GIF89a\x20\x03\x00"s, std::nullopt},
      {"gif of no height", "GIF89a\x20\x03\x00\x00"s, std::nullopt},
      {"jpeg, progressive", JpegOf(Segment(0xC2, Frame(1000, 1500))), PictureSize{1000, 1500}},
      {"jpeg, largest sides", JpegOf(Segment(0xC1, Frame(65535, 65535))),
       PictureSize{65535, 65535}},
      {"jpeg, tables and fill bytes before the frame",
       JpegOf(Segment(0xE0, "JFIF\0"s) + Segment(0xC4, "\x00"s + Frame(1, 1)) +
              Segment(0xCC, "\x00\x11"s) + "\xFF\xFF\xFF"s + Segment(0xC0, Frame(600, 800))),
       PictureSize{600, 800}},
      {"jpeg, restart marker before the frame", JpegOf("\xFF\xD0"s + Segment(0xC0, Frame(3, 4))),
       PictureSize{3, 4}},
      {"jpeg, thumbnail inside Exif",
       JpegOf(Segment(0xE1, "Exif\0\0"s + thumbnail) + Segment(0xC0, Frame(3000, 4000))),
       PictureSize{3000, 4000}},
      {"jpeg, scan before any frame",
       "\xFF\xD8"s + Segment(0xDA, "\x01\x01\x00"s) + Segment(0xC0, Frame(5, 5)), std::nullopt},
      {"jpeg, ended before any frame", "\xFF\xD8\xFF\xD9"s + Segment(0xC0, Frame(5, 5)),
       std::nullopt},
      {"jpeg, lines given later", JpegOf(Segment(0xC0, Frame(640, 0))), std::nullopt},
      {"jpeg, frame header too short", JpegOf("\xFF\xC0\x00\x07"s + Frame(9, 9)), std::nullopt},
      {"jpeg, segment past the end", "\xFF\xD8\xFF\xE0\x40\x00"s + Segment(0xC0, Frame(5, 5)),
       std::nullopt},
      {"jpeg, length of 0", "\xFF\xD8\xFF\xE0\x00\x00"s + Segment(0xC0, Frame(5, 5)), std::nullopt},
      {"jpeg, length of 1", "\xFF\xD8\xFF\xE0\x00\x01"s + Segment(0xC0, Frame(5, 5)), std::nullopt},
      {"jpeg, no marker between segments",
       "\xFF\xD8"s + Segment(0xE0, "JFIF\0"s) + "x"s + Segment(0xC0, Frame(5, 5)), std::nullopt},
      {"jpeg, stuffed zero for a marker", "\xFF\xD8\xFF\x00"s + Segment(0xC0, Frame(5, 5)),
       std::nullopt},
      {"jpeg, only fill bytes", "\xFF\xD8\xFF\xFF\xFF\xFF"s, std::nullopt},
      {"bmp, bottom up", BmpOf(40, 320, 240), PictureSize{320, 240}},
      {"bmp, top down", BmpOf(124, 320, -240), PictureSize{320, 240}},
      {"bmp, most negative height", BmpOf(40, 1, INT32_MIN), PictureSize{1, 0x80000000u}},
      {"bmp, OS/2 core header", BmpOf(12, 0xFFFF, 2), PictureSize{0xFFFF, 2}},
      {"bmp, negative width", BmpOf(40, -320, 240), std::nullopt},
      {"bmp of no width", test::Bmp(), std::nullopt},
      {"bmp cut in its sides", BmpOf(40, 320, 240).substr(0, 25), std::nullopt},
      {"not a picture", "320 x 240"s, std::nullopt},
      {"empty", ""s, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PictureSizeOf(Bytes(c.Bytes)), c.Size);
  }
}

// Every cut of a picture gives its whole size or none: never a size read
// from bytes that are not there (which the sanitizer build also watches).
TEST(ImageKind, PictureSizeOfEveryCut) {
  // Each picture must have a size when whole. The last one holds a 1 x 1 thumbnail ahead of its 30
  // x 40 frame, so a cut between them must give no size, not the thumbnail's.
  const std::vector<std::string> pictures = {
      test::Png(),
      test::Gif(),
      test::Jpeg(),
      BmpOf(40, 7, -9),
      BmpOf(12, 7, 9),
      JpegOf(Segment(0xE1, "Exif\0\0"s + JpegOf(Segment(0xC0, Frame(1, 1)))) +
             Segment(0xC2, Frame(30, 40)))};
  for (const std::string& picture : pictures) {
    const std::optional<PictureSize> whole = PictureSizeOf(Bytes(picture));
    ASSERT_TRUE(whole.has_value());
    // One more than the longest cut, meaning that no size has been seen yet; the check in the else
    // branch therefore passes until a first size is found.
    std::size_t sizedFrom = picture.size() + 1;
    for (std::size_t length = 0; length <= picture.size(); ++length) {
      // A heap copy of exactly the cut, so reading past it is a fault.
      const std::vector<std::uint8_t> cut(picture.begin(), picture.begin() + length);
      const std::optional<PictureSize> size = PictureSizeOf(cut);
      if (size) {
        EXPECT_EQ(size, whole) << "cut at " << length;
        sizedFrom = std::min(sizedFrom, length);
      } else {
        // Fails when a size disappears again: known from 24 bytes but missing at 30, the check 24
        // > 30 is false.
        EXPECT_GT(sizedFrom, length) << "no size at " << length << " though known before";
      }
    }
  }
}

// GIF89a, a logical screen with a two-colour table, then the blocks given.
std::string GifOf(std::uint32_t width, std::uint32_t height, const std::string& blocks) {
  // The flag byte 0x80 announces a global colour table of two entries, which are the six bytes
  // after it: black, then white. The blocks thus begin at byte 19.
  return "GIF89a"s + LittleEndian(width, 2) + LittleEndian(height, 2) + "\x80\x00\x00"s +
         "\x00\x00\x00\xFF\xFF\xFF"s + blocks;
}

// An image descriptor of ten bytes: the separator, position 0, 0, sides 1 x 1 and no flags. No
// pixel data follows, so cases that use it alone show that the descriptor is enough.
const std::string kGifImage = "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"s;

// Covers and fixed-layout pages: what readers are sure to decode, with the
// reason a picture is refused. The damaged ones are those epubcheck calls
// corrupted (PKG-021, MED-004).
TEST(ImageKind, ShownPictureOnlyWhenItsHeaderDecodes) {
  struct Case {
    const char* Name;
    std::string Bytes;
    // Written without the leading "a " that the check below adds, except for texts that begin with
    // "not".
    std::string Problem;  // "": shown
    PictureSize Size{};
  };
  const std::string damaged = "header is damaged or cut short";
  // One quantisation table, so that the case using it has tables and a frame and lacks just the
  // scan.
  const std::string tables = Segment(0xDB, "\x00"s + std::string(64, '\x01'));
  // The limit is inclusive: 16384 on a side is shown, 16385 is not. The PNG cases with a bad
  // depth, colour type or compression carry a CRC that matches their bytes, so the checksum cannot
  // be what gets them refused. Flags of 0x87 promise 256 colours, 768 bytes, of which 30 are
  // given. The unfinished GIF extension lacks its closing zero block.
  const std::vector<Case> cases = {
      {"test jpeg", test::Jpeg(), "", {8, 8}},
      {"test png", test::Png(), "", {2, 2}},
      {"test gif", test::Gif(), "", {1, 1}},
      {"jpeg of the largest sides shown",
       JpegOf(Segment(0xC0, Frame(16384, 16384))),
       "",
       {16384, 16384}},
      {"png, header chunk alone", PngHead(1200, 1700), "", {1200, 1700}},
      {"gif, extension before its image",
       GifOf(320, 200, "\x21\xF9\x04\x00\x00\x00\x00\x00"s + kGifImage),
       "",
       {320, 200}},
      {"jpeg signature alone", "\xFF\xD8\xFF"s, "JPEG picture whose " + damaged},
      {"jpeg signature, then garbage", "\xFF\xD8\xFF"s + std::string(300, '\x5A'),
       "JPEG picture whose " + damaged},
      {"jpeg frame, then garbage", "\xFF\xD8"s + Segment(0xC0, Frame(8, 8)) + "garbage"s,
       "JPEG picture whose " + damaged},
      {"jpeg without a scan", "\xFF\xD8"s + tables + Segment(0xC0, Frame(8, 8)) + "\xFF\xD9"s,
       "JPEG picture whose " + damaged},
      {"jpeg frame longer than its components",
       JpegOf(Segment(0xC0, Frame(8, 8) + "\x02\x11\x00"s)), "JPEG picture whose " + damaged},
      {"jpeg with two frames", JpegOf(Segment(0xC0, Frame(8, 8)) + Segment(0xC2, Frame(9, 9))),
       "JPEG picture whose " + damaged},
      {"jpeg scan of no component",
       "\xFF\xD8"s + Segment(0xC0, Frame(8, 8)) + Segment(0xDA, "\x00\x00\x3F\x00"s),
       "JPEG picture whose " + damaged},
      {"jpeg header claiming 65535 x 65535", JpegOf(Segment(0xC0, Frame(65535, 65535))),
       "JPEG picture of 65535 x 65535 pixels, more than 16384 on a side"},
      {"jpeg a pixel too wide", JpegOf(Segment(0xC0, Frame(16385, 10))),
       "JPEG picture of 16385 x 10 pixels, more than 16384 on a side"},
      {"png signature alone", "\x89PNG\r\n\x1A\n"s, "PNG picture whose " + damaged},
      {"png header claiming 65535 x 65535", PngHead(65535, 65535),
       "PNG picture of 65535 x 65535 pixels, more than 16384 on a side"},
      {"png of a bit depth its colour type lacks", PngHead(4, 4, "\x04\x02\0\0\0"s),
       "PNG picture whose " + damaged},
      {"png of no colour type", PngHead(4, 4, "\x08\x05\0\0\0"s), "PNG picture whose " + damaged},
      {"png of another compression", PngHead(4, 4, "\x08\x02\x01\0\0"s),
       "PNG picture whose " + damaged},
      {"png whose header's CRC is wrong", PngHead(4, 4).replace(29, 4, "CRC!"s),
       "PNG picture whose " + damaged},
      {"png cut before its CRC", PngHead(4, 4).substr(0, 31), "PNG picture whose " + damaged},
      {"gif signature alone", "GIF89a"s, "GIF picture whose " + damaged},
      {"gif screen and trailer, no image", GifOf(8, 8, "\x3B"s), "GIF picture whose " + damaged},
      {"gif colour table cut short", "GIF89a\x01\x00\x01\x00\x87\x00\x00"s + std::string(30, 0),
       "GIF picture whose " + damaged},
      {"gif extension never ended", GifOf(8, 8, "\x21\xF9\x04\x00\x00\x00\x00"s),
       "GIF picture whose " + damaged},
      {"bmp", BmpOf(40, 320, 240), "BMP picture, which readers need not show"},
      {"text", "cover.jpg"s, "not a JPEG, PNG or GIF picture"},
      {"empty", ""s, "not a JPEG, PNG or GIF picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ShownPicture shown = CheckShownPicture(Bytes(c.Bytes));
    EXPECT_EQ(shown.Shown(), c.Problem.empty());
    if (c.Problem.empty()) {
      EXPECT_EQ(shown.Problem, "");
      EXPECT_EQ(shown.Size, c.Size);
      // Ties the two entry points together: a picture that is shown has the kind ImageKindOf finds
      // in the same bytes.
      EXPECT_EQ(shown.Kind, ImageKindOf(Bytes(c.Bytes)));
    } else {
      EXPECT_EQ(shown.Problem, c.Problem.starts_with("not") ? c.Problem : "a " + c.Problem);
    }
  }
}

// A picture cut anywhere is shown only once its header is whole, and every
// longer cut is shown too: the test never reads past the bytes given.
TEST(ImageKind, ShownPictureOfEveryCut) {
  // The braced list keeps its strings alive for the whole loop. The built GIF has a comment
  // extension of two data blocks, "hi" and "!", so cuts fall inside a chain of blocks as well as
  // between them.
  for (const std::string& picture :
       {test::Png(), test::Gif(), test::Jpeg(),
        GifOf(3, 4, "\x21\xFE\x02hi\x01!\x00"s + kGifImage + "\x02\x02\x44\x01\x00\x3B"s)}) {
    ASSERT_TRUE(CheckShownPicture(Bytes(picture)).Shown());
    bool shownBefore = false;
    for (std::size_t length = 0; length <= picture.size(); ++length) {
      const std::vector<std::uint8_t> cut(picture.begin(), picture.begin() + length);
      const bool shown = CheckShownPicture(cut).Shown();
      // Just the change from shown to not shown fails; staying refused, staying shown and becoming
      // shown all pass.
      EXPECT_TRUE(shown || !shownBefore) << "not shown at " << length << " though shown before";
      shownBefore = shown;
    }
    EXPECT_TRUE(shownBefore);
  }
}

}  // namespace
}  // namespace velisto
