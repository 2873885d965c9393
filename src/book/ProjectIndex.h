#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/Chapter.h"
#include "settings/ConversionSettings.h"
#include "streams/ByteStream.h"

namespace velisto {

inline constexpr char kIndexMagic[] = "Darnix";
inline constexpr int kIndexMagicSize = 6;
inline constexpr int kIndexHeaderSize = 20;
inline constexpr std::int16_t kIndexVersion = 2000;

// Writes the book's index: its settings (filling empty title and location
// fields, and CreateTime when 0) and its chapter list. Returns 1.
// Chapter titles are stored as UTF-16 with a one-byte length: a longer one
// is cut to 127 units (126 where the cut would split a surrogate pair). True
// for an ANSI title read back at that length, which may have been cut.
bool TitleMayHaveBeenCut(const std::string& ansiTitle);

int WriteProjectIndex(ByteStream& stream, ConversionSettings& settings,
                      const std::vector<Chapter>& chapters);
// Reads an index back into the record and the list and closes the stream.
// 0 (nothing changed) when the data is not an index of a known version.
int ReadProjectIndex(ByteStream& stream, ConversionSettings& settings,
                     std::vector<Chapter>& chapters);

// The same through memory and files (paths UTF-8).
std::vector<std::uint8_t> WriteProjectIndexToMemory(ConversionSettings& settings,
                                                    const std::vector<Chapter>& chapters);
bool WriteProjectIndexToFile(const std::string& path, ConversionSettings& settings,
                             const std::vector<Chapter>& chapters);
int ReadProjectIndexFromMemory(const std::vector<std::uint8_t>& bytes,
                               ConversionSettings& settings, std::vector<Chapter>& chapters);
int ReadProjectIndexFromFile(const std::string& path, ConversionSettings& settings,
                             std::vector<Chapter>& chapters);

}  // namespace velisto
