/*
 * Fills a combo box from a fixed table of script choices and reads the picked one back. The
 * visible words are display only; the stored bytes travel as item data, so the round trip doesn't
 * depend on the wording.
 */
#include "app/ScriptChoices.h"

#include <QByteArray>
#include <QComboBox>

#include "text/CodePages.h"

namespace velisto {
namespace {

// "default" is the ANSI code page, GBK for the desktop program; mapping to
// it turns traditional characters into simplified ones.
constexpr ScriptChoice kSourceScripts[] = {
    {"default", "默认（GBK编码）"},
    {"gbk", "GBK编码"},
    {"big5", "Big5编码"},
    {"utf-8", "UTF-8编码"},
};

constexpr ScriptChoice kWantedScripts[] = {
    {"default", "默认（简体）"},
    {"gbk", "简体（GBK）"},
    {"big5", "繁体（ANSI输出为Big5）"},
    {"traditional", "繁体（ANSI仍为GBK）"},
};

}  // namespace

std::span<const ScriptChoice> SourceScriptChoices() { return kSourceScripts; }
std::span<const ScriptChoice> WantedScriptChoices() { return kWantedScripts; }

void ShowScriptChoice(QComboBox& box, std::span<const ScriptChoice> choices,
                      const std::string& stored) {
  box.clear();
  int selected = -1;
  for (const ScriptChoice& choice : choices) {
    // The count before addItem is the index the new item will get.
    if (stored == choice.Value) selected = box.count();
    box.addItem(QString::fromUtf8(choice.Text), QByteArray(choice.Value));
  }
  // With four choices and an unlisted value, the extra item gets index 4.
  if (selected < 0) {
    selected = box.count();
    box.addItem(QString::fromStdString(Utf8FromAnsi(stored)), QByteArray::fromStdString(stored));
  }
  box.setCurrentIndex(selected);
}

// With no current item the data is invalid and the result is an empty string.
std::string ChosenScript(const QComboBox& box) {
  return box.currentData().toByteArray().toStdString();
}

}  // namespace velisto
