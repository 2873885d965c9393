#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velisto {

// The ComicInfo.xml that comic readers (ComicRack's schema, as KOReader,
// Komga and calibre read it) take a comic archive's metadata from, in UTF-8.
// title and writer are UTF-8, escaped here; a blank writer is left out, a
// blank title is written as it is.
std::string ComicInfoXml(std::string_view titleUtf8, std::string_view writerUtf8,
                         std::size_t pageCount);

}  // namespace velisto
