#pragma once

#include <cstdint>
#include <string>

namespace velisto {

// ContentKind values.
inline constexpr std::uint8_t kContentText = 0;
// Storage values.
inline constexpr std::int8_t kStoredInProject = -1;
inline constexpr std::int8_t kStoredOutside = -2;

// One chapter record of a book project. The numeric fields form the 48-byte
// block the project index stores; texts are ANSI.
struct Chapter {
  std::uint32_t Number = 0;
  std::uint32_t Reserved = 0;
  std::uint32_t Size = 0;
  std::uint32_t OriginalSize = 0;
  std::int64_t CreateTime = 0;  // seconds since 1970 UTC
  std::int64_t ModifyTime = 0;
  std::uint32_t Reserved2 = 0;
  std::uint8_t ContentKind = kContentText;  // low 4 bits used; 0 = text
  std::int8_t Storage = kStoredInProject;
  std::uint8_t Reserved3 = 0;
  std::uint8_t IsOutside = 0;
  std::uint32_t Reserved4[2] = {0, 0};

  std::string Title;
  std::string StoredName;  // e.g. "files\\001.txt"
  std::string SourceName;
  std::string Caption;
  std::string Note;
  std::string OutsidePath;  // not stored in the index
  std::string Extension;    // with its dot; not stored in the index

  bool IsOutsideFile() const { return Storage == kStoredOutside || IsOutside != 0; }
};

inline constexpr int kChapterBlockSize = 48;

}  // namespace velisto
