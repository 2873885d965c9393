#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/UmdWriter.h"

namespace velisto::bench {

// The irreducible work of converting books, done with the libraries directly
// on the same text: inflating the UMD content blocks, converting UTF-16LE to
// GBK, and deflating each chapter at ZIP's level 6 with its CRC-32. The
// inputs of each step are made before any timing.
class Baseline {
 public:
  // Best wall time of each step, in seconds.
  struct Seconds {
    double Inflate = 0;
    double Encode = 0;        // UTF-16LE to GBK, chapter by chapter
    double Deflate = 0;       // the GBK chapters
    double DeflateUtf16 = 0;  // the UTF-16LE chapters, as UNICODE output has them
    bool Ok = false;          // every step gave the bytes it should
    double Ansi() const { return Inflate + Encode + Deflate; }
    double AnsiWithoutDeflate() const { return Inflate + Encode; }
    double Unicode() const { return Inflate + DeflateUtf16; }
  };

  // Adds a book's content blocks (32 KiB of text each, zlib-compressed as in
  // the file) and its chapters as written out (CR LF line ends).
  void AddBook(const test::UmdSource& source);
  Seconds Measure(int repeat);
  // The better of two measures, step by step.
  static Seconds Best(const Seconds& a, const Seconds& b);

 private:
  std::vector<std::string> blocks_;
  size_t textBytes_ = 0;
  std::vector<std::u16string> chapters_;
  std::vector<std::string> encoded_;
};

}  // namespace velisto::bench
