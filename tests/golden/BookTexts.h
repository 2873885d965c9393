#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace velisto::golden {

// The texts the golden books are made of, UTF-8; "\n" ends a paragraph.
// Each passage stands for something the conversion treats in its own way.
enum class Passage : std::uint8_t {
  Prose,             // classical prose, full-width punctuation
  Poem,              // short lines
  Long,              // several KB of prose: past the merge sizes and a content block
  Empty,             // no text at all
  Html,              // a page with tags and entities
  HalfWidthMarks,    // , ; : ? ! ( ) " ' for the punctuation rules
  Layout,            // blanks at line ends, blank lines, broken paragraphs
  OutsideGbk,        // characters GBK and Big5 lack
  Big5Only,          // characters Big5 has and GBK lacks
  Traditional,       // traditional characters for the script mapping
  LettersAndDigits,  // half- and full-width letters and digits
  Mixed,             // a bit of everything, CR and tab among them
};
inline constexpr int kPassages = 12;

enum class TitleStyle : std::uint8_t {
  Plain,
  Numbered,  // "第N章 …"
  Empty,
  SameAsBefore,  // the previous chapter's title again
  Forbidden,     // / \ : * ? " < > | in it
  OutsideGbk,
  Big5Only,
  NearNameLimit,  // 252 bytes in UTF-8, 168 in GBK
  PastNameLimit,  // 300 bytes in UTF-8
  LongAscii,      // 127 letters: the most a UMD title holds (its length is a byte)
  Spaces,         // blanks at both ends
  Dots,           // "..", which names no file
  Control,        // a tab in it
};
inline constexpr int kTitleStyles = 13;

std::string TextOf(Passage passage, std::mt19937& random);
// A chapter title; previous is the title before it.
std::string TitleOf(TitleStyle style, int number, const std::string& previous,
                    std::mt19937& random);
// A book title of the styles above (SameAsBefore stands for a plain one).
std::string BookTitleOf(TitleStyle style, int number);

// A pick of n from random, the same on every platform (mt19937's sequence
// is fixed by the standard, its distributions are not).
inline int Pick(std::mt19937& random, int n) {
  return static_cast<int>(random() % static_cast<unsigned>(n));
}

}  // namespace velisto::golden
