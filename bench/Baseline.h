#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Rounds.h"
#include "support/UmdWriter.h"

namespace velisto::bench {

// The irreducible work of converting books, done with the libraries directly
// on the same text: inflating the UMD content blocks with zlib, converting
// UTF-16LE to GBK, and deflating each chapter as an archive entry is
// deflated, with its CRC-32. The deflate is the product's own, as it decides
// the archive's bytes; the inflate, which gives the same bytes with any
// library, stays zlib's, and libdeflate's time for it (as books are now
// read) is shown beside it. The inputs of each step are made before any
// timing.
class Baseline {
 public:
  // A time of each step, in seconds.
  struct Seconds {
    double Inflate = 0;
    double InflateWithLibdeflate = 0;  // in no sum
    double Encode = 0;                 // UTF-16LE to GBK, chapter by chapter
    double Deflate = 0;                // the GBK chapters
    double DeflateUtf16 = 0;           // the UTF-16LE chapters, as UNICODE output has them
    double DeflateWithZlib = 0;        // the GBK chapters at zlib's level 6; in no sum
    double Ansi() const { return Inflate + Encode + Deflate; }
    double AnsiWithoutDeflate() const { return Inflate + Encode; }
    double Unicode() const { return Inflate + DeflateUtf16; }
  };
  struct Pass {
    Seconds Wall;
    Seconds Cpu;      // the processor time of each step (all on this thread)
    bool Ok = false;  // every step gave the bytes it should
  };

  // Adds a book's content blocks (32 KiB of text each, zlib-compressed as in
  // the file) and its chapters as written out (CR LF line ends).
  void AddBook(const test::UmdSource& source);
  // Whether a pass also deflates the UTF-16LE chapters (DeflateUtf16).
  enum class Steps { Ansi, AnsiAndUtf16 };
  // Takes each step once. A benchmark takes one pass before its rounds and
  // leaves it out, so that the rounds' passes find the libraries loaded and
  // their memory in place, as a conversion's run finds them after its
  // first chapters.
  Pass Measure(Steps steps);

 private:
  std::vector<std::string> blocks_;
  size_t textBytes_ = 0;
  std::vector<std::u16string> chapters_;
  std::vector<std::string> encoded_;
};

// The passes of a Baseline, one a round: each step's times and their sums,
// and the sums' processor times.
struct BaselineRounds {
  Rounds Inflate, InflateWithLibdeflate, Encode, Deflate, DeflateUtf16, DeflateWithZlib;
  Rounds Ansi, AnsiWithoutDeflate, Unicode;
  Rounds AnsiCpu, AnsiWithoutDeflateCpu, UnicodeCpu;
  bool Ok = true;  // every pass gave the bytes it should
  void Add(const Baseline::Pass& pass);
};

}  // namespace velisto::bench
