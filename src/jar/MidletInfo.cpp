/*
 * Fills a MidletInfo from manifest text. Wrapped lines are joined first, so that a long value is
 * whole before the text is cut at line feeds. Each line is then matched against a keyword table,
 * and the position of the match selects the field to set. Nothing is reset beforehand: a field
 * whose keyword does not occur keeps what the caller's struct already held.
 */
#include "jar/MidletInfo.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "jar/FieldSplit.h"

namespace velisto {
namespace {

// The values index kKeywords, so both lists must keep the same order; kIcon must stay last, as it
// ends the search loop.
enum Keyword {
  kMidlet1,
  kJarSize,
  kJarUrl,
  kName,
  kVendor,
  kVersion,
  kConfiguration,
  kProfile,
  kManifestVersion,
  kCreatedBy,
  kIcon,
};

// In the order a line is tested.
constexpr const char* kKeywords[] = {
    "MIDlet-1:",
    "MIDlet-Jar-Size:",
    "MIDlet-Jar-URL",
    "MIDlet-Name:",
    "MIDlet-Vendor:",
    "MIDlet-Version:",
    "MicroEdition-Configuration:",
    "MicroEdition-Profile:",
    "Manifest-Version:",
    "Created-By:",
    "MIDlet-Icon:",
};

// Also drops the CR that splitting at LF leaves on a line. The early return matters: substr would
// throw for a start of npos.
std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

void Store(Keyword keyword, const std::string& value, MidletInfo& info) {
  switch (keyword) {
    case kMidlet1: {
      const std::vector<std::string> parts = FirstFields(value, ',', 3);
      info.DisplayName = Trim(parts[0]);
      // The icon can come from here or from its own attribute; whichever line comes first with a
      // non-empty value wins.
      if (info.Icon.empty()) info.Icon = Trim(parts[1]);
      info.ReaderClass = Trim(parts[2]);
      break;
    }
    case kJarSize:
      // Zero counts as not yet set, so a value without leading digits leaves the field open to a
      // later line.
      if (info.JarSize == 0) info.JarSize = static_cast<std::int32_t>(std::atol(value.c_str()));
      break;
    case kJarUrl:
      info.JarUrl = value;
      break;
    case kName:
      info.Name = value;
      break;
    case kVendor:
      info.Vendor = value;
      break;
    case kVersion:
      info.Version = value;
      break;
    case kConfiguration:
      info.Configuration = value;
      break;
    case kProfile:
      info.Profile = value;
      break;
    case kManifestVersion:
      info.ManifestVersion = value;
      break;
    case kCreatedBy:
      info.CreatedBy = value;
      break;
    case kIcon:
      if (info.Icon.empty()) info.Icon = value;
      break;
  }
}

// The manifest with its continuation lines joined to the lines they
// continue: a line break (CR LF, LF or CR) followed by one space goes, with
// the space, as the JAR format says.
std::string Unfold(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // CR LF is tested first so the pair goes as one. In "Na\r\n me" i moves from 2 to 4, the
    // space, and the loop's step goes on to "m", giving "Name".
    const size_t breakLength = text.compare(i, 2, "\r\n") == 0      ? 2
                               : text[i] == '\n' || text[i] == '\r' ? 1
                                                                    : 0;
    if (breakLength > 0 && i + breakLength < text.size() && text[i + breakLength] == ' ') {
      i += breakLength;  // and the space, with the loop's step
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

void ParseManifest(const std::string& text, MidletInfo& info) {
  info.Text = text;
  ForEachField(Unfold(text), '\n', [&](std::string_view view) {
    const std::string line(view);
    for (int k = 0; k <= kIcon; ++k) {
      const size_t at = line.find(kKeywords[k]);
      if (at == std::string::npos) continue;
      Store(static_cast<Keyword>(k),
            Trim(line.substr(at + std::char_traits<char>::length(kKeywords[k]))), info);
      break;
    }
    return true;
  });
}

}  // namespace velisto
