// Arbitrary bytes as the settings file. Read into a record, saved by the
// program's own writer into a new file and read from there, the record is
// the same, field by field. The keys the file layer reads, written and read
// again, are the same keys.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzTarget.h"
#include "platform/SettingsFile.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsStorage.h"
#include "settings/SettingsTable.h"
#include "support/TempDir.h"

namespace {

using velisto::ConversionSettings;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

const std::string& Scratch() {
  static const velisto::test::TempDir dir;
  return dir.Path();
}

bool SameValue(const velisto::SettingValue& a, const velisto::SettingValue& b) {
  return a.Type == b.Type && a.Number == b.Number && a.Text == b.Text;
}

bool SameKeys(const velisto::SettingsKeys& a, const velisto::SettingsKeys& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.first == y.first && std::equal(x.second.begin(), x.second.end(), y.second.begin(),
                                            y.second.end(), [](const auto& v, const auto& w) {
                                              return v.first == w.first &&
                                                     SameValue(v.second, w.second);
                                            });
  });
}

// The first field, by name, that differs between the records, or "": every
// field of the settings table.
std::string FirstDifference(const ConversionSettings& a, const ConversionSettings& b) {
  for (const velisto::Setting& field : velisto::AllSettings()) {
    if (field.Type == velisto::SettingType::Number ? a.*field.Number != b.*field.Number
                                                   : a.*field.Text != b.*field.Text)
      return field.Name;
  }
  return "";
}

ConversionSettings Load(const std::string& path) {
  velisto::RegistryStore store(path);
  store.BaseKey = velisto::kVelistoBaseKey;
  ConversionSettings settings;
  velisto::LoadSettings(settings, store, true);
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxFuzzInput) return 0;
  const std::string file = Scratch() + "/settings.reg";
  const std::string again = Scratch() + "/again.reg";
  velisto::test::WriteFileBytes(file, std::string(reinterpret_cast<const char*>(data), size));

  if (const std::optional<velisto::SettingsKeys> keys = velisto::ReadSettingsFile(file)) {
    if (!velisto::WriteSettingsFile(again, *keys)) Fail("the keys read could not be written");
    const std::optional<velisto::SettingsKeys> reread = velisto::ReadSettingsFile(again);
    if (!reread || !SameKeys(*keys, *reread)) Fail("the keys written do not read back");
  }

  const ConversionSettings first = Load(file);
  unlink(again.c_str());
  velisto::RegistryStore store(again);
  store.BaseKey = velisto::kVelistoBaseKey;
  velisto::SaveSettings(first, store);
  const std::string differs = FirstDifference(first, Load(again));
  if (!differs.empty()) Fail(differs + " differs once saved and read again");
  unlink(again.c_str());
  return 0;
}
