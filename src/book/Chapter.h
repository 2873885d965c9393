#pragma once

#include <cstdint>
#include <string>

namespace velisto {

// ContentKind values.
inline constexpr std::uint8_t kContentText = 0;

// One chapter of a book as the writers see it; its title is UTF-8.
struct Chapter {
  std::string Title;
  std::string Extension;  // of the chapter's source, with its dot: ".htm" asks for HTML rules
  std::uint8_t ContentKind = kContentText;
};

}  // namespace velisto
