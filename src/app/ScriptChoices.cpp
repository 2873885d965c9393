#include "app/ScriptChoices.h"

#include <QByteArray>
#include <QComboBox>
#include <vector>

#include "settings/SettingsTable.h"

namespace velisto {
namespace {

// The words for each script the settings table documents for CodePageIn
// and CodePageOut. "default" is the ANSI code page, GBK for the desktop
// program; mapping to it turns traditional characters into simplified ones.
constexpr ScriptChoice kSourceWords[] = {
    {"default", "默认（GBK编码）"}, {"gbk", "GBK编码"},         {"big5", "Big5编码"},
    {"utf-8", "UTF-8编码"},         {"taiwan", "台湾正体原文"}, {"hongkong", "香港繁体原文"},
};

constexpr ScriptChoice kWantedWords[] = {
    {"default", "默认（简体）"},
    {"gbk", "简体（GBK）"},
    {"big5", "繁体（ANSI输出为Big5）"},
    {"traditional", "繁体（ANSI仍为GBK）"},
    {"taiwan", "台湾正体"},
    {"taiwan idioms", "台湾正体（台湾用词）"},
    {"hongkong", "香港繁体"},
    {"keep", "保持原文"},
};

// The setting's documented texts in the table's order, each with its words
// (a text without words shows as itself). The table's texts are string
// literals, so their data() ends in a NUL as ScriptChoice needs.
std::vector<ScriptChoice> ChoicesOf(std::string ConversionSettings::*field,
                                    std::span<const ScriptChoice> words) {
  std::vector<ScriptChoice> choices;
  for (const std::string_view value : SettingOf(field)->Texts) {
    ScriptChoice choice{value.data(), value.data()};
    for (const ScriptChoice& w : words)
      if (value == w.Value) choice.Text = w.Text;
    choices.push_back(choice);
  }
  return choices;
}

}  // namespace

std::span<const ScriptChoice> SourceScriptChoices() {
  static const std::vector<ScriptChoice> choices =
      ChoicesOf(&ConversionSettings::CodePageIn, kSourceWords);
  return choices;
}

std::span<const ScriptChoice> WantedScriptChoices() {
  static const std::vector<ScriptChoice> choices =
      ChoicesOf(&ConversionSettings::CodePageOut, kWantedWords);
  return choices;
}

void ShowScriptChoice(QComboBox& box, std::span<const ScriptChoice> choices,
                      const std::string& stored) {
  box.clear();
  int selected = -1;
  for (const ScriptChoice& choice : choices) {
    if (stored == choice.Value) selected = box.count();
    box.addItem(QString::fromUtf8(choice.Text), QByteArray(choice.Value));
  }
  if (selected < 0) {
    selected = box.count();
    box.addItem(QString::fromStdString(stored), QByteArray::fromStdString(stored));
  }
  box.setCurrentIndex(selected);
}

// With no current item the data is invalid and the result is an empty string.
std::string ChosenScript(const QComboBox& box) {
  return box.currentData().toByteArray().toStdString();
}

}  // namespace velisto
