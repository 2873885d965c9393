#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "settings/ConversionSettings.h"
#include "settings/SettingsTable.h"

class QAbstractButton;
class QBoxLayout;
class QTabWidget;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace velisto {

class RegistryStore;

// The output options, on two tabs that scroll when the screen is small: TXT
// encoding, naming rule, merge scheme with its two limits, ZIP or loose
// files; the book format (the output-format table's choices), line breaks,
// picture books, covers, how many books a run converts at a time, what it
// does with books already converted, the simplified/traditional mapping,
// HTML chapters as plain text and JAD descriptors beside JAR books. Below
// the tabs, always in sight: whether Run asks for them first, the 文本整理
// button that opens the clean-up page (CPageConfigFix), OK and Cancel. The
// caller fills the fields from its record before showing the dialog; OK
// writes them back into `settings`, the clean-up choice included (saving the
// record stays the caller's job).
class CPageConfigTxt : public QDialog {
  Q_OBJECT

 public:
  explicit CPageConfigTxt(RegistryStore& store, QWidget* parent = nullptr);

  ConversionSettings* settings = nullptr;
  // Until the caller sets them, the settings' defaults (the size: its least).
  int format = NumberDefault(&ConversionSettings::TextFormat);
  int nameWay = NumberDefault(&ConversionSettings::TextNameWay);
  int compress = NumberDefault(&ConversionSettings::TextCompress);
  int merge = NumberDefault(&ConversionSettings::TextMerge);
  int chapters = NumberDefault(&ConversionSettings::TextMergeChapter);
  int sizeKB = SettingOf(&ConversionSettings::TextMergeSize)->Min;
  // The clean-up choice: taken from `settings` when the dialog shows.
  int fixText = NumberDefault(&ConversionSettings::FixText);
  std::string fixRules;
  // TXT or EPUB, and CR LF or LF: taken from `settings` when the dialog shows.
  int bookFormat = NumberDefault(&ConversionSettings::OutputFormat);
  int lineBreak = NumberDefault(&ConversionSettings::TextLineBreak);
  // Picture books converted, and the cover beside TXT output: the same.
  int pictureBooks = NumberDefault(&ConversionSettings::PictureBooks);
  int textCover = NumberDefault(&ConversionSettings::TextCover);
  int epubWriting = NumberDefault(&ConversionSettings::EpubWriting);
  // Books at a time (0: one per processor): taken from `settings` when the
  // dialog shows; OK writes what the box shows.
  int jobs = NumberDefault(&ConversionSettings::Jobs);
  // Books already converted: skipped, under a new name or replaced. Taken
  // from `settings` when the dialog shows.
  int existingBooks = NumberDefault(&ConversionSettings::ExistingBooks);
  // Runs the clean-up page; its exec() unless set (tests answer it).
  std::function<int(QDialog&)> modalRunner;

  // Checks the radio at index (0 when index lies outside the group) and
  // returns the index used.
  static int SetRadioGroup(int index, QButtonGroup& group);
  // The index of the checked radio, 0 when none is.
  static int ReadRadioGroup(const QButtonGroup& group);
  // The value a C atoi gives for text: blanks, a sign, digits; 0 without digits.
  static int LeadingNumber(const QString& text);

  QButtonGroup& FormatGroup() { return *formatGroup_; }
  QButtonGroup& NameWayGroup() { return *nameWayGroup_; }
  QButtonGroup& CompressGroup() { return *compressGroup_; }
  QButtonGroup& MergeGroup() { return *mergeGroup_; }
  // Its buttons' ids are the values of OutputFormat they stand for.
  QButtonGroup& BookFormatGroup() { return *bookFormatGroup_; }
  // Its buttons' ids are the values of ExistingBooks they stand for.
  QButtonGroup& ExistingGroup() { return *existingGroup_; }
  QTabWidget& Tabs() { return *tabs_; }
  QCheckBox& LfBox() { return *lfBox_; }
  QCheckBox& PictureBooksBox() { return *pictureBooksBox_; }
  QCheckBox& TextCoverBox() { return *textCoverBox_; }
  QCheckBox& VerticalBox() { return *verticalBox_; }
  QLineEdit& ChaptersEdit() { return *chaptersEdit_; }
  QLineEdit& SizeEdit() { return *sizeEdit_; }
  QCheckBox& NoAskBox() { return *noAskBox_; }
  QAbstractButton& FixButton() { return *fixButton_; }
  QSpinBox& JobsBox() { return *jobsBox_; }
  QComboBox& SourceScriptBox() { return *sourceScriptBox_; }
  QComboBox& WantedScriptBox() { return *wantedScriptBox_; }
  QCheckBox& Htm2TxtBox() { return *htm2TxtBox_; }
  QCheckBox& WriteJadBox() { return *writeJadBox_; }

 public slots:
  void accept() override;

 protected:
  // The fields are set after construction, so the controls take them when
  // the dialog first shows.
  void showEvent(QShowEvent* event) override;

 private:
  void InitDialog();
  void EnableChoices();
  void OpenFixPage();
  void MakeTextChoices(QBoxLayout& page);
  // The size it asks for, within the screen.
  void SizeToScreen();

  RegistryStore& store_;
  QButtonGroup* formatGroup_;
  QButtonGroup* nameWayGroup_;
  QButtonGroup* compressGroup_;
  QButtonGroup* mergeGroup_;
  QButtonGroup* bookFormatGroup_;
  QButtonGroup* existingGroup_;
  QTabWidget* tabs_;
  QCheckBox* lfBox_;
  QCheckBox* pictureBooksBox_;
  QCheckBox* textCoverBox_;
  QCheckBox* verticalBox_;
  QLineEdit* chaptersEdit_;
  QLineEdit* sizeEdit_;
  QCheckBox* noAskBox_;
  QAbstractButton* fixButton_;
  QSpinBox* jobsBox_;
  QComboBox* sourceScriptBox_;
  QComboBox* wantedScriptBox_;
  QCheckBox* htm2TxtBox_;
  QCheckBox* writeJadBox_;
  // The on/off settings taken straight from `settings`, each with its box.
  std::vector<std::pair<int ConversionSettings::*, QCheckBox*>> switches_;
  bool initialised_ = false;
};

}  // namespace velisto
