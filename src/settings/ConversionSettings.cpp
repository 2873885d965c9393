/*
 * Fills a new record from the settings table's defaults and puts together the rules for a chapter,
 * with the HTML rule ahead of the user's.
 */
#include "settings/ConversionSettings.h"

#include <cstdlib>

#include "settings/SettingsTable.h"

namespace velisto {

std::string DefaultSavePath() {
  const char* home = std::getenv("HOME");
  // An unset HOME and an empty one are treated alike; testing the pointer first keeps std::string
  // from being built from null.
  return std::string(home && *home ? home : "") + "/Darnix";
}

ConversionSettings::ConversionSettings() {
  for (const Setting& setting : AllSettings()) SetValue(*this, setting, setting.Default);
}

std::vector<FixRule> ConversionSettings::BuildRuleArray(bool isHtml) const {
  std::vector<FixRule> rules;
  rules.reserve((FixText ? FixRules.size() : 0) + (Htm2Txt ? 1 : 0) + 1);
  if (Htm2Txt && isHtml) {
    FixRule html;
    html.Type = kHtmlToTextRule;
    rules.push_back(html);
  }
  if (FixText) rules.insert(rules.end(), FixRules.begin(), FixRules.end());
  return rules;
}

}  // namespace velisto
