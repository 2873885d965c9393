#pragma once

#include <QDialog>
#include <string>

#include "fix/FixChoices.h"
#include "settings/ConversionSettings.h"
#include "settings/SettingsTable.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace velisto {

// The clean-up page of the options: whether chapters are cleaned up while
// converting (FixText) and the common clean-ups, each a check box with the
// parameters it needs. The caller sets the two fields before showing it; OK
// writes the choice back into them as the stored rule list (ANSI lines),
// keeping rules the page has no box for, after the chosen ones.
class CPageConfigFix : public QDialog {
  Q_OBJECT

 public:
  explicit CPageConfigFix(QWidget* parent = nullptr);

  int fixText = NumberDefault(&ConversionSettings::FixText);
  std::string fixRules;

  QCheckBox& FixTextBox() { return *fixTextBox_; }
  // The box of a choice, by the member it sets.
  QCheckBox& Box(bool FixChoices::*choice);
  QLineEdit& FindEdit() { return *findEdit_; }
  QLineEdit& ReplaceEdit() { return *replaceEdit_; }
  QComboBox& IndentKind() { return *indentKind_; }
  QLineEdit& IndentCount() { return *indentCount_; }
  QLineEdit& WrapWidth() { return *wrapWidth_; }
  QLabel& OthersLabel() { return *othersLabel_; }

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void InitDialog();

  QCheckBox* fixTextBox_;
  std::vector<std::pair<bool FixChoices::*, QCheckBox*>> boxes_;
  QLineEdit* findEdit_;
  QLineEdit* replaceEdit_;
  QComboBox* indentKind_;
  QLineEdit* indentCount_;
  QLineEdit* wrapWidth_;
  QLabel* othersLabel_;
  std::vector<FixRule> others_;
  bool initialised_ = false;
};

}  // namespace velisto
