/*
 * Builds a comic archive's metadata as one XML string: a fixed head, then title, optional writer,
 * page count and language, in that order.
 */
#include "cbz/ComicInfo.h"

#include "epub/XmlText.h"

namespace velisto {
namespace {

// The books this program reads are Chinese.
constexpr std::string_view kLanguage = "zh";

// Only text is escaped; tag goes in as it stands, so it must already be a valid element name.
// Title and A&B give <Title>A&amp;B</Title>, indented on its own line.
void AppendElement(std::string& out, std::string_view tag, std::string_view text) {
  out += "  <";
  out += tag;
  out += '>';
  AppendXmlText(out, text);
  out += "</";
  out += tag;
  out += ">\n";
}

}  // namespace

std::string ComicInfoXml(std::string_view titleUtf8, std::string_view writerUtf8,
                         std::size_t pageCount) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<ComicInfo xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";
  AppendElement(out, "Title", titleUtf8);
  if (!IsBlankText(writerUtf8)) AppendElement(out, "Writer", writerUtf8);
  AppendElement(out, "PageCount", std::to_string(pageCount));
  AppendElement(out, "LanguageISO", kLanguage);
  out += "</ComicInfo>\n";
  return out;
}

}  // namespace velisto
