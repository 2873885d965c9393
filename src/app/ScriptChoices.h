#pragma once

#include <span>
#include <string>

class QComboBox;

namespace velisto {

// A stored text value of a setting with the words the options dialog shows
// for it (UTF-8).
struct ScriptChoice {
  const char* Value;
  const char* Text;
};

// The source text's script (CodePageIn) and the wanted script (CodePageOut):
// the texts the settings table documents for them, in its order.
std::span<const ScriptChoice> SourceScriptChoices();
std::span<const ScriptChoice> WantedScriptChoices();

// Fills box with choices and selects stored (ANSI). A value the list lacks
// is added as one more item showing its raw text, so that it is written
// back unchanged unless the user picks another.
void ShowScriptChoice(QComboBox& box, std::span<const ScriptChoice> choices,
                      const std::string& stored);
// The stored value of the selected item, byte for byte as it was stored.
std::string ChosenScript(const QComboBox& box);

}  // namespace velisto
