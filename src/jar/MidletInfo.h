#pragma once

#include <cstdint>
#include <string>

namespace velisto {

// The attributes of a MIDlet manifest. Texts are ANSI.
struct MidletInfo {
  std::string DisplayName;
  std::string ReaderClass;
  std::string Icon;
  std::int32_t JarSize = 0;
  std::string JarUrl;
  std::string Name;
  std::string Vendor;
  std::string CreatedBy;
  std::string Version = "1.0";
  std::string ManifestVersion;
  std::string Configuration;
  std::string Profile;
  std::string Text;  // the whole manifest
};

// Fills info from manifest text: each line is tested for the keywords in a
// fixed order ("MIDlet-1:" first, matched anywhere in the line, case as
// written) and the first one found takes the trimmed rest of the line.
void ParseManifest(const std::string& text, MidletInfo& info);

}  // namespace velisto
