/*
 * Moves a conversion record to and from the settings store, driven by one table that ties a
 * section and value name to a record field. Loading and saving walk the same rows, so a row added
 * there is both read and written. The producer's name and address stay outside the table because
 * they move only under a condition. The RegistryStore functions first point CurrentKey at the
 * Config key, under which the section names are then resolved.
 */
#include "settings/SettingsLayout.h"

#include <array>
#include <strings.h>

#include "settings/RegistryStore.h"

namespace velisto {
namespace {

using S = ConversionSettings;

constexpr StoredSetting Num(const char* section, const char* name, int S::*member, int fallback) {
  return {section, name, member, nullptr, fallback, nullptr};
}
// A null fallback marks a UTF-8 path: such a row goes through ReadPath and WritePath, any other
// text through ReadString and WriteString, which deal in ANSI.
constexpr StoredSetting Txt(const char* section, const char* name, std::string S::*member,
                            const char* fallback) {
  return {section, name, nullptr, member, 0, fallback};
}

const std::array kLayout = {
    Txt("General", "CodePageIn", &S::CodePageIn, "default"),
    Txt("General", "CodePageOut", &S::CodePageOut, "default"),
    Num("General", "BookFormat", &S::BookFormat, 0),
    Num("General", "OutputFormat", &S::OutputFormat, 0),
    Num("General", "PictureBooks", &S::PictureBooks, 0),
    Num("General", "WriteJad", &S::WriteJad, 1),
    Num("General", "Jobs", &S::Jobs, 0),
    Num("Fixtext", "FixText", &S::FixText, 1),
    Num("Fixtext", "Htm2Txt", &S::Htm2Txt, 1),
    Txt("Fixtext", "FixRules", &S::FixRulesText, ""),
    Num("SavePath", "SaveFlag", &S::SaveFlag, 0),
    Txt("SavePath", "SavePath", &S::SavePath, nullptr),
    Num("JarInfo", "JarSplit", &S::JarSplit, 0),
    Num("JarInfo", "JarSplitLength", &S::JarSplitLength, 512),
    Num("JarInfo", "PhoneType", &S::PhoneType, 0),
    Num("JarInfo", "bBookTitle", &S::bBookTitle, 1),
    Num("JarInfo", "bFilename", &S::bFilename, 1),
    Num("ChmInfo", "TextHight", &S::TextHight, 10),
    Num("ChmInfo", "TextColor", &S::TextColor, 0),
    Num("ChmInfo", "BackColor", &S::BackColor, 0xEDFFFF),
    Num("ChmInfo", "DeleteHhp", &S::DeleteHhp, 1),
    Num("TxtInfo", "TextFormat", &S::TextFormat, 0),
    Num("TxtInfo", "TextLineBreak", &S::TextLineBreak, 0),
    Num("TxtInfo", "TextCover", &S::TextCover, 0),
    Num("TxtInfo", "TextNameWay", &S::TextNameWay, 0),
    Num("TxtInfo", "TextCompress", &S::TextCompress, 0),
    Num("TxtInfo", "TextMerge", &S::TextMerge, 0),
    Num("TxtInfo", "TextMergeChapter", &S::TextMergeChapter, 1),
    Num("TxtInfo", "TextMergeSize", &S::TextMergeSize, 10),
};

constexpr char kConfigKey[] = "\\Config";

// Compares member pointers, so a changed section or value name does not matter. The stored rule
// text counts as a text option too.
bool IsTextOption(const StoredSetting& s) {
  return s.Text == &S::CodePageIn || s.Text == &S::CodePageOut || s.Number == &S::FixText ||
         s.Number == &S::Htm2Txt || s.Text == &S::FixRulesText;
}

// Case is ignored, so "maker" counts as the placeholder "Maker".
bool HoldsNoOwnValue(const std::string& value, const char* placeholder) {
  return value.empty() || strcasecmp(value.c_str(), placeholder) == 0;
}

}  // namespace

std::span<const StoredSetting> StoredSettingsLayout() { return kLayout; }

void LoadSettings(ConversionSettings& record, SettingsReader& store, bool withTextOptions) {
  if (HoldsNoOwnValue(record.Producers, kDefaultProducers))
    record.Producers = store.ReadString("General", "Producers", kDefaultProducers);
  if (HoldsNoOwnValue(record.ProducersEmail, kPlaceholderProducersEmail))
    record.ProducersEmail =
        store.ReadString("General", "ProducersEmail", kPlaceholderProducersEmail);

  for (const StoredSetting& s : kLayout) {
    // A skipped field keeps what the record already held.
    if (!withTextOptions && IsTextOption(s)) continue;
    // A value absent from the store still overwrites the field, with the row's default: a record
    // with Jobs 4 comes back with 0.
    if (s.Number)
      record.*s.Number = store.ReadInt(s.Section, s.Name, s.NumberDefault);
    else if (!s.TextDefault)
      record.*s.Text = store.ReadPath(s.Section, s.Name, DefaultSavePath());
    else
      record.*s.Text = store.ReadString(s.Section, s.Name, s.TextDefault);
  }
}

void LoadSettings(ConversionSettings& record, RegistryStore& store, bool withTextOptions) {
  store.CurrentKey = store.BaseKey + kConfigKey;
  // The cast picks the overload above; without it the call would match this very function and
  // recurse without end.
  LoadSettings(record, static_cast<SettingsReader&>(store), withTextOptions);
}

void SaveSettings(const ConversionSettings& record, RegistryStore& store) {
  store.CurrentKey = store.BaseKey + kConfigKey;
  // The empty fallback makes an absent value count as not the user's own, so the record's name is
  // written then.
  if (HoldsNoOwnValue(store.ReadString("General", "Producers", ""), kDefaultProducers))
    store.WriteString("General", "Producers", record.Producers);
  if (HoldsNoOwnValue(store.ReadString("General", "ProducersEmail", ""), kPlaceholderProducersEmail))
    store.WriteString("General", "ProducersEmail", record.ProducersEmail);
  // Each row is a file write of its own, and one that fails does not stop the rest. The text
  // options are written as well, even from a record loaded without them.
  for (const StoredSetting& s : kLayout) {
    if (s.Number)
      store.WriteInt(s.Section, s.Name, record.*s.Number);
    else if (!s.TextDefault)
      store.WritePath(s.Section, s.Name, record.*s.Text);
    else
      store.WriteString(s.Section, s.Name, record.*s.Text);
  }
}

}  // namespace velisto
