// The TXT options dialog and the main window, driven as a user would, with
// the settings in a file of the test's own and the modal windows answered by
// the test.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WindowTest.h"
#include "app/ConvertDlg.h"
#include "app/CoreTexts.h"
#include "app/DesktopRun.h"
#include "app/PageConfigTxt.h"
#include "app/PxLogo.h"
#include "app/PxStaticBanner.h"
#include "app/QtRunView.h"
#include "convert/ConversionRun.h"
#include "convert/RunMessages.h"
#include "formats/StandardFormats.h"
#include "platform/FileSystem.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsTable.h"
#include "support/TempDir.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

using test::TempDir;

// The TxtInfo fields the options dialog edits.
struct TxtFields {
  // The defaulted comparison goes through all six fields, so one EXPECT_EQ checks a whole record.
  int format, nameWay, compress, merge, chapters, sizeKB;
  bool operator==(const TxtFields&) const = default;
};

// The values are matched to the fields by position, so their order here must stay that of the
// declaration in TxtFields.
TxtFields FieldsOf(const ConversionSettings& s) {
  return {s.TextFormat, s.TextNameWay,      s.TextCompress,
          s.TextMerge,  s.TextMergeChapter, s.TextMergeSize};
}

// The reverse of FieldsOf: a field added to one must be added to the other, or the round trip
// loses it.
void PutFields(ConversionSettings& s, const TxtFields& f) {
  s.TextFormat = f.format;
  s.TextNameWay = f.nameWay;
  s.TextCompress = f.compress;
  s.TextMerge = f.merge;
  s.TextMergeChapter = f.chapters;
  s.TextMergeSize = f.sizeKB;
}

// --- TXT options dialog ---------------------------------------------------

class PageConfigTxtTest : public DialogTestBase {
 protected:
  // A dialog for record, filled the way the main window fills it, and shown.
  std::unique_ptr<CPageConfigTxt> Open(ConversionSettings& record) {
    auto dialog = std::make_unique<CPageConfigTxt>(store);
    // The dialog keeps a pointer to the caller's record and OK writes through it, so the record
    // must outlive the dialog.
    dialog->settings = &record;
    // The choices are copied in before show(), since the constructor gets only the store and
    // cannot know them.
    dialog->format = record.TextFormat;
    dialog->nameWay = record.TextNameWay;
    dialog->compress = record.TextCompress;
    dialog->merge = record.TextMerge;
    dialog->chapters = record.TextMergeChapter;
    dialog->sizeKB = record.TextMergeSize;
    dialog->show();
    return dialog;
  }
};

// A value outside its choices shows as the first one: merge 7, format -1, name way 4 and compress
// 2 all become 0. A stored limit of 0 shows as 1, while -3 stays as it is. OK then stores the
// corrected values even though nothing was clicked.
TEST_F(PageConfigTxtTest, ShowsStoredChoicesAndOkWritesWhatItShows) {
  const struct {
    TxtFields record;
    TxtFields checked;  // radios checked, edits shown; OK stores exactly this
    bool chaptersEditable, sizeEditable;
  } cases[] = {
      {{1, 2, 1, 3, 5, 20}, {1, 2, 1, 3, 5, 20}, false, false},
      {{0, 0, 0, 7, 4, 4}, {0, 0, 0, 0, 4, 4}, false, false},
      {{-1, 4, 2, 1, 0, 1}, {0, 0, 0, 1, 1, 1}, true, false},
      {{0, 3, 0, 2, -3, 0}, {0, 3, 0, 2, -3, 1}, false, true},
  };
  for (const auto& c : cases) {
    // The merge value differs in every case, so it is enough to name the case that failed.
    SCOPED_TRACE(c.record.merge);
    ConversionSettings record;
    PutFields(record, c.record);
    auto dialog = Open(record);
    EXPECT_EQ(dialog->FormatGroup().checkedId(), c.checked.format);
    EXPECT_EQ(dialog->NameWayGroup().checkedId(), c.checked.nameWay);
    EXPECT_EQ(dialog->CompressGroup().checkedId(), c.checked.compress);
    EXPECT_EQ(dialog->MergeGroup().checkedId(), c.checked.merge);
    EXPECT_EQ(dialog->ChaptersEdit().text(), QString::number(c.checked.chapters));
    EXPECT_EQ(dialog->SizeEdit().text(), QString::number(c.checked.sizeKB));
    // The chapters edit is open only with merge 1 and the size edit only with merge 2; with 0 and
    // 3 both are closed.
    EXPECT_EQ(dialog->ChaptersEdit().isEnabled(), c.chaptersEditable);
    EXPECT_EQ(dialog->SizeEdit().isEnabled(), c.sizeEditable);

    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(FieldsOf(record), c.checked);
  }
}

// The dialog offers what the settings table documents: one radio button per
// value of a setting, the books-at-a-time box over its range, and the
// scripts of the code page settings in the table's order.
TEST_F(PageConfigTxtTest, TheChoicesAreTheDocumentedValuesOfTheSettingsTable) {
  using S = ConversionSettings;
  ConversionSettings record;
  auto dialog = Open(record);
  // Each pair ties a field of the record to the buttons that edit it. The field also finds its row
  // in the settings table, so the test repeats no limits of its own.
  const std::pair<int S::*, QButtonGroup*> groups[] = {
      {&S::TextFormat, &dialog->FormatGroup()},
      {&S::TextNameWay, &dialog->NameWayGroup()},
      {&S::TextMerge, &dialog->MergeGroup()},
      {&S::TextCompress, &dialog->CompressGroup()},
      {&S::OutputFormat, &dialog->BookFormatGroup()}};
  for (const auto& [field, group] : groups) {
    const Setting* setting = SettingOf(field);
    ASSERT_NE(setting, nullptr);
    SCOPED_TRACE(setting->Name);
    // Min and Max are compared only after the setting is known to have them.
    ASSERT_TRUE(setting->Bounded());
    EXPECT_EQ(setting->Min, 0) << "a radio button's index is its value";
    // The range includes both ends, so a setting from 0 to 3 needs four buttons.
    EXPECT_EQ(static_cast<int>(group->buttons().size()), setting->Max - setting->Min + 1);
  }
  const Setting* jobs = SettingOf(&S::Jobs);
  EXPECT_EQ(dialog->JobsBox().minimum(), jobs->Min);
  EXPECT_EQ(dialog->JobsBox().maximum(), jobs->Max);

  const std::pair<std::string S::*, QComboBox*> scripts[] = {
      {&S::CodePageIn, &dialog->SourceScriptBox()}, {&S::CodePageOut, &dialog->WantedScriptBox()}};
  for (const auto& [field, box] : scripts) {
    const Setting* setting = SettingOf(field);
    SCOPED_TRACE(setting->Name);
    // The counts must agree before the loop, which uses one index for the box and for the table's
    // texts.
    ASSERT_EQ(box->count(), static_cast<int>(setting->Texts.size()))
        << "a default record's value is one of them";
    for (int i = 0; i < box->count(); ++i) {
      // The item's data is the value as stored; its visible text must differ from it, so a code
      // page without words of its own is noticed.
      EXPECT_EQ(box->itemData(i).toByteArray().toStdString(), setting->Texts[i]);
      EXPECT_NE(box->itemText(i).toStdString(), setting->Texts[i]) << "each with its own words";
    }
  }
}

// Blanks in front are skipped, a sign is taken, and digits count up to the first other character,
// so "  -7 KB" gives -7. Text without digits gives 0, and a number too large for an int stops at
// INT_MAX. A typed 0 is stored as 0, unlike a 0 from the record, which the dialog shows as 1.
TEST_F(PageConfigTxtTest, OkReadsTheLimitsLikeAtoi) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"abc", 0},  {"12KB", 12}, {"  -7 KB", -7},
               {"+15", 15}, {"", 0},      {"99999999999", INT_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ConversionSettings record;
    auto dialog = Open(record);
    // Both edits get the same text, so one expected value covers the two.
    dialog->ChaptersEdit().setText(U(c.text));
    dialog->SizeEdit().setText(U(c.text));
    dialog->accept();
    EXPECT_EQ(record.TextMergeChapter, c.value);
    EXPECT_EQ(record.TextMergeSize, c.value);
  }
}

// Each group gets a choice of its own, and the groups clicked first are read again after the merge
// clicks, so a button wired to the wrong group would show.
TEST_F(PageConfigTxtTest, ClicksChangeOnlyTheirOwnGroupAndTheMergeEdits) {
  ConversionSettings record;
  record.TextMergeSize = 30;
  auto dialog = Open(record);
  dialog->FormatGroup().button(1)->click();
  dialog->NameWayGroup().button(3)->click();
  dialog->CompressGroup().button(1)->click();

  dialog->MergeGroup().button(1)->click();
  EXPECT_TRUE(dialog->ChaptersEdit().isEnabled());
  EXPECT_FALSE(dialog->SizeEdit().isEnabled());
  // Moving from merge 1 to merge 2 has to close one edit as well as open the other.
  dialog->MergeGroup().button(2)->click();
  EXPECT_FALSE(dialog->ChaptersEdit().isEnabled());
  EXPECT_TRUE(dialog->SizeEdit().isEnabled());

  EXPECT_EQ(dialog->FormatGroup().checkedId(), 1);
  EXPECT_EQ(dialog->NameWayGroup().checkedId(), 3);
  EXPECT_EQ(dialog->CompressGroup().checkedId(), 1);
  dialog->accept();
  // Merge ends as 2, the last click. The size of 30 comes from the record, untouched by its edit
  // being closed and opened on the way.
  EXPECT_EQ(FieldsOf(record), (TxtFields{1, 3, 1, 2, 1, 30}));
}

TEST_F(PageConfigTxtTest, NewOutputChoicesAreOfferedAndEpubGreysOutTheTxtOnes) {
  ConversionSettings record;
  // The values differ from the first choices, so it shows whether switching to EPUB resets them.
  record.TextFormat = 2;
  record.TextLineBreak = 1;
  record.TextMerge = 1;
  auto dialog = Open(record);
  EXPECT_EQ(dialog->FormatGroup().checkedId(), 2);
  EXPECT_TRUE(dialog->LfBox().isChecked());
  EXPECT_EQ(dialog->BookFormatGroup().checkedId(), 0);
  EXPECT_TRUE(dialog->ChaptersEdit().isEnabled());

  // Button 1 is EPUB, which is stored as OutputFormat 1. The boxes for pictures and vertical
  // writing stay open, since they also serve an EPUB.
  dialog->BookFormatGroup().button(1)->click();
  for (QButtonGroup* group : {&dialog->FormatGroup(), &dialog->NameWayGroup(),
                              &dialog->MergeGroup(), &dialog->CompressGroup()})
    for (QAbstractButton* button : group->buttons()) EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(dialog->LfBox().isEnabled());
  EXPECT_FALSE(dialog->TextCoverBox().isEnabled());
  EXPECT_FALSE(dialog->ChaptersEdit().isEnabled());
  EXPECT_TRUE(dialog->FixButton().isEnabled());
  EXPECT_TRUE(dialog->PictureBooksBox().isEnabled());
  ASSERT_TRUE(dialog->VerticalBox().isEnabled()) << "vertical writing is an EPUB's";
  // setChecked works on a disabled box too, unlike a click. OK must store what the grey box holds,
  // so TextLineBreak goes from 1 to 0 below.
  dialog->LfBox().setChecked(false);
  dialog->PictureBooksBox().setChecked(true);
  dialog->VerticalBox().setChecked(true);
  dialog->accept();
  EXPECT_EQ(record.OutputFormat, 1);
  EXPECT_EQ(record.EpubWriting, kWritingVertical);
  EXPECT_EQ(record.TextLineBreak, 0);
  // Grey does not mean reset: the TXT format keeps its 2 and is there again when the user goes
  // back to TXT.
  EXPECT_EQ(record.TextFormat, 2);
  EXPECT_EQ(record.PictureBooks, 1);
  EXPECT_EQ(record.TextCover, 0);

  // The second dialog is built from the saved record before the first one is destroyed, so it
  // shows what was really stored.
  dialog = Open(record);
  EXPECT_EQ(dialog->BookFormatGroup().checkedId(), 1);
  EXPECT_TRUE(dialog->PictureBooksBox().isChecked());
  EXPECT_TRUE(dialog->VerticalBox().isChecked());
  // Back to TXT, the greying turns round: vertical writing closes and the TXT formats open again.
  dialog->BookFormatGroup().button(0)->click();
  EXPECT_FALSE(dialog->VerticalBox().isEnabled());
  EXPECT_TRUE(dialog->FormatGroup().button(2)->isEnabled());
  dialog->TextCoverBox().setChecked(true);
  dialog->accept();
  EXPECT_EQ(record.OutputFormat, 0);
  EXPECT_EQ(record.TextCover, 1);
}

TEST_F(PageConfigTxtTest, CheckBoxShowsAndOkWritesOpenDialog) {
  const struct {
    int stored;  // -1: nothing stored
    bool shownChecked;
    bool check;
  } cases[] = {{-1, false, true}, {1, true, true}, {1, true, false}, {0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // A new store for each case, because OK writes a value and the case with nothing stored would
    // otherwise find it.
    TempDir own;
    RegistryStore fresh(own / "settings.reg");
    fresh.BaseKey = kVelistoBaseKey;
    fresh.CurrentKey = fresh.BaseKey;
    if (c.stored >= 0) fresh.WriteInt("Config", "OpenDialog", c.stored);
    // Each step sets the key it works below, whatever another caller left.
    fresh.CurrentKey = "Software\\Elsewhere";
    CPageConfigTxt dialog(fresh);
    dialog.show();
    EXPECT_EQ(dialog.NoAskBox().isChecked(), c.shownChecked);
    // The box is clicked only when it must change. In the case 1, true, true nothing is clicked,
    // and OK still has to write 1.
    if (dialog.NoAskBox().isChecked() != c.check) dialog.NoAskBox().click();
    fresh.CurrentKey = "Software\\Elsewhere";
    dialog.accept();
    fresh.CurrentKey = fresh.BaseKey;
    // The default of -1 tells a stored 0 from no value at all, so an unchecked box must be written
    // as 0 and not merely left out.
    EXPECT_EQ(fresh.ReadInt("Config", "OpenDialog", -1), c.check ? 1 : 0);
  }
}

TEST_F(PageConfigTxtTest, OkWithoutRecordWritesOnlyOpenDialog) {
  // No record is assigned to this dialog, so OK has nowhere to put the choices and must pass over
  // them, yet still write the check box.
  CPageConfigTxt dialog(store);
  dialog.show();
  dialog.NoAskBox().click();
  dialog.accept();
  EXPECT_EQ(StoredOpenDialog(), 1);
}

TEST_F(PageConfigTxtTest, CancelLeavesRecordAndOpenDialog) {
  StoreOpenDialog(1);
  ConversionSettings record;
  // Every control touched below is moved away from these values, so a change that slipped through
  // would show.
  const TxtFields before{1, 2, 0, 1, 3, 40};
  PutFields(record, before);
  auto dialog = Open(record);
  dialog->FormatGroup().button(0)->click();
  dialog->MergeGroup().button(3)->click();
  dialog->ChaptersEdit().setText(QStringLiteral("9"));
  dialog->NoAskBox().click();
  // The check box goes to the store rather than to the record, so cancelling has to hold back
  // both.
  dialog->reject();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(FieldsOf(record), before);
  EXPECT_EQ(StoredOpenDialog(), 1);
}

TEST_F(PageConfigTxtTest, BooksAtATimeShowTheStoredNumberAndOkStoresWhatTheBoxShows) {
  // The box holds 0 to 256, so 300 shows as 256 and -2 as 0. OK stores the number shown, which
  // corrects such a record without any typing.
  const struct { int stored, shown; } cases[] = {{0, 0}, {3, 3}, {256, 256}, {300, 256}, {-2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ConversionSettings record;
    record.Jobs = c.stored;
    auto dialog = Open(record);
    EXPECT_EQ(dialog->JobsBox().value(), c.shown);
    EXPECT_TRUE(dialog->JobsBox().isEnabled());
    dialog->accept();
    EXPECT_EQ(record.Jobs, c.shown);
  }

  ConversionSettings record;
  auto dialog = Open(record);
  dialog->JobsBox().setFocus();
  // With everything selected the typed digits replace the old number instead of being added to it.
  dialog->JobsBox().selectAll();
  // Typed through the keyboard and accepted with the focus still in the box, so OK may not depend
  // on the user leaving the box first.
  QTest::keyClicks(&dialog->JobsBox(), QStringLiteral("12"));
  dialog->accept();
  EXPECT_EQ(record.Jobs, 12);
}

// The keyboard goes through the TXT page in the order of its groups, then
// the books page, then the row below the pages, which is always in sight.
TEST_F(PageConfigTxtTest, TheKeyboardOrderFollowsThePagesAndEndsBelowThem) {
  ConversionSettings record;
  auto dialog = Open(record);
  // Asked again for each page, because controls on a hidden page are not visible and must not
  // count as stops.
  const auto stopsOf = [&] {
    std::vector<QWidget*> stops;
    // Qt's focus chain is a ring, so the walk ends when it comes back to the dialog.
    for (QWidget* w = dialog->nextInFocusChain(); w != dialog.get(); w = w->nextInFocusChain())
      if (w->isVisibleTo(dialog.get()) && (w->focusPolicy() & Qt::TabFocus)) stops.push_back(w);
    return stops;
  };
  // A widget that is not among the stops gives stops.size(), one past the last index.
  const auto at = [](const std::vector<QWidget*>& stops, QWidget* w) {
    return std::find(stops.begin(), stops.end(), w) - stops.begin();
  };
  std::vector<QWidget*> stops = stopsOf();
  // One control for each group is enough here: the test fixes the order of the groups, not of the
  // buttons inside them.
  std::vector<QWidget*> txtPage = {dialog->FormatGroup().button(0),
                                   dialog->NameWayGroup().button(0),
                                   dialog->MergeGroup().button(0),
                                   dialog->CompressGroup().button(0),
                                   &dialog->NoAskBox(),
                                   &dialog->FixButton()};
  for (size_t i = 1; i < txtPage.size(); ++i)
    EXPECT_LT(at(stops, txtPage[i - 1]), at(stops, txtPage[i])) << i;

  // Page 1 holds the books. The row with NoAskBox and FixButton lies below the pages, so it ends
  // both lists.
  dialog->Tabs().setCurrentIndex(1);
  stops = stopsOf();
  std::vector<QWidget*> booksPage = {dialog->BookFormatGroup().buttons().value(0),
                                     &dialog->JobsBox(),
                                     dialog->ExistingGroup().button(kExistingSkip),
                                     &dialog->SourceScriptBox(),
                                     &dialog->WantedScriptBox(),
                                     &dialog->Htm2TxtBox(),
                                     &dialog->WriteJadBox(),
                                     &dialog->NoAskBox(),
                                     &dialog->FixButton()};
  for (size_t i = 1; i < booksPage.size(); ++i)
    EXPECT_LT(at(stops, booksPage[i - 1]), at(stops, booksPage[i])) << i;
  // The positions rise from entry to entry, so if the last is a real stop and the checks above
  // held, the others are too.
  EXPECT_LT(at(stops, &dialog->FixButton()), static_cast<std::ptrdiff_t>(stops.size()));
}

// 已转换的书: 跳过, 另存为新名 and 替换, in that order, each standing for its
// stored value; what is stored shows, and OK stores what is checked.
TEST_F(PageConfigTxtTest, BooksAlreadyConvertedShowAndStoreTheirChoice) {
  const struct {
    const char* text;
    int value;
  } choices[] = {
      {"跳过", kExistingSkip}, {"另存为新名", kExistingNewName}, {"替换", kExistingReplace}};
  ConversionSettings record;
  // The default keeps what is already there and saves under a new name, so a fresh record
  // overwrites nothing.
  EXPECT_EQ(record.ExistingBooks, kExistingNewName);
  {
    auto dialog = Open(record);
    const QList<QAbstractButton*> buttons = dialog->ExistingGroup().buttons();
    // The loop below takes three buttons by index, so it must not start with fewer.
    ASSERT_EQ(buttons.size(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(buttons[i]->text(), U(choices[i].text));
      // The button's id is the stored value itself, which lets the checks below ask for a button
      // by that constant.
      EXPECT_EQ(dialog->ExistingGroup().id(buttons[i]), choices[i].value);
    }
    EXPECT_TRUE(dialog->ExistingGroup().button(kExistingNewName)->isChecked());
  }
  // The record passes from round to round. It starts at the new-name choice and goes to skip, back
  // to new name and then to replace, so each click really changes what is stored.
  for (const auto& c : choices) {
    auto dialog = Open(record);
    dialog->ExistingGroup().button(c.value)->click();
    dialog->accept();
    EXPECT_EQ(record.ExistingBooks, c.value) << c.text;
    // A second dialog on the same record shows that the choice is read back as well as written.
    auto again = Open(record);
    EXPECT_TRUE(again->ExistingGroup().button(c.value)->isChecked()) << c.text;
  }
  // The record stands at replace after the loop, so choosing skip and cancelling would show if it
  // were stored.
  ConversionSettings kept = record;
  auto dialog = Open(record);
  dialog->ExistingGroup().button(kExistingSkip)->click();
  dialog->reject();
  EXPECT_EQ(record.ExistingBooks, kept.ExistingBooks);
}

// --- Main window ----------------------------------------------------------

TEST_F(ConvertDlgTest, OpensIdleWithTheFolderFromTheStoreOrDarnixInTheHomeFolder) {
  // In the first case the store names a folder; in the second it holds none and the window has to
  // fall back to DefaultSavePath().
  const struct {
    bool stored;
    std::string folder;
  } cases[] = {{true, saveFolder}, {false, DefaultSavePath()}};
  for (const auto& c : cases) {
    TempDir own;
    RegistryStore fresh(own / "settings.reg");
    fresh.BaseKey = kVelistoBaseKey;
    // The folder is written below the Config key before the window is built, as the window takes
    // it from the store on opening.
    fresh.CurrentKey = fresh.BaseKey + "\\Config";
    if (c.stored) fresh.WritePath("SavePath", "SavePath", c.folder);
    CConvertDlg d(fresh);
    const auto* edit = d.findChild<QLineEdit*>(QStringLiteral("saveFolderEdit"));
    EXPECT_EQ(edit->text(), Q(c.folder));
    EXPECT_EQ(d.SaveFolder(), Q(c.folder));
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(State(Button(d, "runButton")), "disabled visible");
    EXPECT_EQ(State(Button(d, "stopButton")), "disabled hidden");
    EXPECT_FALSE(Button(d, "deleteButton")->isEnabled());
    EXPECT_EQ(d.findChild<CPxLogo*>()->text(),
              U("青禾E书-UMD，JAR反转TXT，EPUB V") + QStringLiteral(VELISTO_VERSION));
    // 停止 takes the place of 运行 while a run goes.
    d.show();
    // Measured while 运行 is still shown, since its place is given up once it is hidden.
    const QRect runPlace = Button(d, "runButton")->geometry();
    Button(d, "runButton")->hide();
    Button(d, "stopButton")->show();
    // Lays the window out at once; otherwise the new geometry would wait for the event loop.
    d.layout()->activate();
    EXPECT_EQ(Button(d, "stopButton")->geometry(), runPlace);
    EXPECT_EQ(Button(d, "stopButton")->cursor().shape(), Button(d, "runButton")->cursor().shape());
    // The two buttons share one cursor, and it must differ from the window's, or equal shapes
    // would prove nothing.
    EXPECT_NE(Button(d, "runButton")->cursor().shape(), d.cursor().shape());
  }
}

// The file dialog and the skipped-files line name the formats the window's
// readers take, in their order, whichever they are.
TEST_F(ConvertDlgTest, TheFileDialogOffersTheFormatsOfTheReaderTable) {
  // No book is run in this test, so this reader serves only to fill the table; its ending and name
  // are what the window's texts are made from.
  const ReaderFunction read = [](const std::string&, ReaderServices&) {
    return ReadResult::Failed("no book");
  };
  // The first case has two formats and the second has one. With a single format the entry for all
  // of them and the entry for FB2 read the same, so the line appears twice in the filter.
  const struct {
    ReaderTable readers;
    const char* filter;
    const char* skipped;
    const char* filesTitle;
    const char* caption;
  } cases[] = {
      {StandardReaders(), "UMD 及 JAR 文件(*.umd *.jar);;UMD 文件(*.umd);;JAR 文件(*.jar)",
       "跳过1个不是UMD或JAR的文件", "选择要加入批量处理的文件(UMD,JAR)",
       "青禾E书-批量UMD，JAR反转TXT，EPUB"},
      {{{".fb2", "FB2", read}},
       "FB2 文件(*.fb2);;FB2 文件(*.fb2)",
       "跳过1个不是FB2的文件",
       "选择要加入批量处理的文件(FB2)",
       "青禾E书-批量FB2反转TXT，EPUB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    auto d = Open(c.readers);
    EXPECT_EQ(d->windowTitle(), U(c.caption));
    QString filter, filesTitle, folderTitle;
    // Keeps the texts it was given and answers with no files, which the window takes as a
    // cancelled dialog.
    d->SetFileChooser([&](QWidget*, const QString& title, const QString&, const QString& f) {
      filesTitle = title;
      filter = f;
      return QStringList{};
    });
    ClickAdd(*d, U("增加文件("));
    EXPECT_EQ(filter, U(c.filter));
    EXPECT_EQ(filesTitle, U(c.filesTitle));
    d->SetFolderChooser([&](QWidget*, const QString& title, const QString&) {
      folderTitle = title;
      return QString();
    });
    ClickAdd(*d, U("增加文件夹("));
    EXPECT_EQ(folderTitle, U("选择要转换的文件夹"));
    // A file of a kind that neither table reads, so that dropping it brings up the skipped-files
    // line.
    test::WriteFileBytes(dir / "notes.txt", "not a book");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(dir / "notes.txt"))});
    // Sent in the order Qt uses for a real drag: the window first accepts the data on entering,
    // then gets the drop.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(d.get(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(d.get(), &drop);
    EXPECT_EQ(Items(List(*d, "logList")), QStringList({U(c.skipped)}));
  }
}

TEST_F(ConvertDlgTest, AddKeepsEachPathOnceAndRemembersTheLastOne) {
  auto d = Open();
  // AddFiles returns where the file dialog started. Nothing was chosen before, so that is the
  // current directory.
  EXPECT_EQ(AddFiles(*d, {}), Q(CurrentDirectory()));
  EXPECT_FALSE(Button(*d, "runButton")->isEnabled());

  // Paths are compared with their case, so A.umd is a book of its own. The second a.umd is not
  // listed again, but as the last one chosen it is still where the next dialog starts.
  AddFiles(*d, {"/books/a.umd", "/books/b.jar", "/books/A.umd", "/books/a.umd"});
  EXPECT_EQ(Items(List(*d, "sourceList")),
            QStringList({"/books/a.umd", "/books/b.jar", "/books/A.umd"}));
  EXPECT_TRUE(Button(*d, "runButton")->isEnabled());

  // The next dialog starts at the last file chosen; a cancel forgets nothing.
  EXPECT_EQ(AddFiles(*d, {"/books/b.jar"}), QStringLiteral("/books/a.umd"));
  EXPECT_EQ(List(*d, "sourceList")->count(), 3);
  EXPECT_EQ(AddFiles(*d, {}), QStringLiteral("/books/b.jar"));
}

TEST_F(ConvertDlgTest, DeleteRemovesTheSelectedEntriesAndClearEmptiesTheList) {
  // Rows 1 and 2 lie next to each other: taking out row 1 moves the old row 2 up, so deleting by
  // index from the front would remove 1 and 3 and leave 2 behind.
  const struct {
    std::vector<int> selected;
    QStringList left;
  } cases[] = {{{1, 3}, {"/b/0.umd", "/b/2.umd", "/b/4.umd"}},
               {{1, 2}, {"/b/0.umd", "/b/3.umd", "/b/4.umd"}},
               {{0, 1, 2, 3, 4}, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected.size());
    // A new window for each case, so no rows or selection carry over.
    auto d = Open();
    QListWidget* list = List(*d, "sourceList");
    AddFiles(*d, {"/b/0.umd", "/b/1.umd", "/b/2.umd", "/b/3.umd", "/b/4.umd"});
    for (int i : c.selected) list->item(i)->setSelected(true);
    EXPECT_TRUE(Button(*d, "deleteButton")->isEnabled());

    Button(*d, "deleteButton")->click();
    EXPECT_EQ(Items(list), c.left);
    EXPECT_FALSE(Button(*d, "deleteButton")->isEnabled());
    // Run stays open as long as a book is left; in the last case the list is empty and it closes.
    EXPECT_EQ(Button(*d, "runButton")->isEnabled(), !c.left.isEmpty());
  }
}

TEST_F(ConvertDlgTest, ClearEmptiesTheListAndDisablesRunAndDelete) {
  auto d = Open();
  QListWidget* list = List(*d, "sourceList");
  AddFiles(*d, {"/b/0.umd", "/b/1.umd"});
  // A row is selected before clearing, so Delete is enabled and has to be switched off along with
  // the list.
  list->item(0)->setSelected(true);
  Button(*d, "clearButton")->click();
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(Button(*d, "runButton")->isEnabled());
  EXPECT_FALSE(Button(*d, "deleteButton")->isEnabled());
}

TEST_F(ConvertDlgTest, DroppedFilesAreAddedOnceAndFoldersScanned) {
  // Both books lie directly in dir, so dropping that folder finds them a second time.
  const std::string a = WriteBook("a.umd"), b = WriteBook("b.jar");
  test::WriteFileBytes(dir / "notes.txt", "not a book");
  auto d = Open();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Q(a)), QUrl::fromLocalFile(Q(dir.Path())),
                QUrl::fromLocalFile(Q(a)), QUrl::fromLocalFile(Q(b)),
                QUrl::fromLocalFile(Q(dir / "notes.txt"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(d.get(), &enter);
  // Qt delivers no drop to a window that turned the drag down, so accepting it is part of what is
  // tested.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(d.get(), &drop);
  // The folder gave both books again, which the list holds once; the text
  // file is left out and said so.
  EXPECT_EQ(Items(List(*d, "sourceList")), QStringList({Q(a), Q(b)}));
  // The text file is dropped by itself and also lies in the dropped folder, yet the count is 1: a
  // scan passes over other files without counting them.
  EXPECT_EQ(Items(List(*d, "logList")), QStringList({U("跳过1个不是UMD或JAR的文件")}));
  EXPECT_TRUE(Button(*d, "runButton")->isEnabled());
}

TEST_F(ConvertDlgTest, OptionsOkSavesTheRecordAndCancelKeepsIt) {
  auto d = Open();
  acceptOptions = false;
  Button(*d, "optionsButton")->click();
  EXPECT_EQ(modals, QStringList({U("TXT 文本输出选项")}));
  store.CurrentKey = store.BaseKey + "\\Config";
  // The -1 shows that nothing was written at all, which a read with the usual default would hide.
  EXPECT_EQ(store.ReadInt("TxtInfo", "TextMerge", -1), -1);
  EXPECT_EQ(d->Settings().TextMerge, 0);

  acceptOptions = true;
  Button(*d, "optionsButton")->click();
  EXPECT_EQ(d->Settings().TextMerge, 2);
  // The key is set again because the window used the same store in between.
  store.CurrentKey = store.BaseKey + "\\Config";
  EXPECT_EQ(store.ReadInt("TxtInfo", "TextMerge", -1), 2);

  // The next showing starts from the record as saved.
  acceptOptions = false;
  Button(*d, "optionsButton")->click();
  // The merge value the dialog had on showing. It is the saved 2, so the window fills the dialog
  // from its own record each time.
  EXPECT_EQ(optionsMerge, 2);
}

TEST_F(ConvertDlgTest, RunAsksForTheOptionsFirstUnlessToldNotTo) {
  // With OpenDialog 1 the run starts unasked. With 0 the options come first, and cancelling them
  // also cancels the run.
  const struct {
    int openDialog;
    bool accept;
    bool asked, started;
  } cases[] = {{1, true, false, true}, {0, false, true, false}, {0, true, true, true}};
  const std::string book = WriteBook("book.umd");
  for (const auto& c : cases) {
    // Gives 11, 0 and 1, a different number for each case.
    SCOPED_TRACE(c.openDialog * 10 + c.accept);
    StoreOpenDialog(c.openDialog);
    shown.clear();
    modals.clear();
    acceptOptions = c.accept;
    auto d = Open();
    AddFiles(*d, {Q(book)});
    Button(*d, "runButton")->click();
    EXPECT_EQ(modals.size(), c.asked ? 1u : 0u);
    // Checked right after the click, before the event loop runs, so a run counts as busy from the
    // moment it is started.
    EXPECT_EQ(d->BatchRun().IsBusy(), c.started);
    ASSERT_TRUE(WaitUntilIdle(*d));
    // A started run ends with one summary. A cancelled one leaves none, and both end with the
    // buttons back where they began.
    EXPECT_EQ(shown.size(), c.started ? 1u : 0u);
    EXPECT_EQ(State(Button(*d, "runButton")), "enabled visible");
    EXPECT_EQ(State(Button(*d, "stopButton")), "disabled hidden");
  }
}

TEST_F(ConvertDlgTest, ButtonsFollowTheRunFromIdleThroughRunningAndBack) {
  StoreOpenDialog(1);
  const std::string book = WriteBook("book.umd");
  auto d = Open();
  AddFiles(*d, {Q(book)});
  QAbstractButton* run = Button(*d, "runButton");
  QAbstractButton* stop = Button(*d, "stopButton");
  EXPECT_EQ(State(run), "enabled visible");
  EXPECT_EQ(State(stop), "disabled hidden");

  run->click();
  // Starting: the worker has not been answered yet.
  EXPECT_EQ(State(run), "disabled hidden");
  EXPECT_EQ(State(stop), "disabled visible");

  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, kWaitMillis));
  // Running while the summary is up.
  EXPECT_EQ(shown[0].run, "disabled hidden");
  EXPECT_EQ(shown[0].stop, "enabled visible");
  EXPECT_EQ(shown[0].text, U("完成，总文件数：1。\n成功完成：1"));

  ASSERT_TRUE(WaitUntilIdle(*d));
  EXPECT_EQ(State(run), "enabled visible");
  EXPECT_EQ(State(stop), "disabled hidden");
  EXPECT_EQ(Items(List(*d, "logList")),
            QStringList({U("处理 book.umd"), U(" OK!book.umd处理完毕! ")}));
  const auto* overall = d->findChild<QProgressBar*>(QStringLiteral("overallBar"));
  EXPECT_EQ(overall->maximum(), 1);
  EXPECT_EQ(overall->value(), 1);
  const auto* file = d->findChild<QProgressBar*>(QStringLiteral("fileBar"));
  // A maximum of 2 is the range reported for this small test book.
  EXPECT_EQ(file->maximum(), 2);
  // Looks for some zip in the save folder rather than for a certain name; the names are checked in
  // other tests.
  bool wroteZip = false;
  for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
    wroteZip = wroteZip || entry.path().extension() == ".zip";
  EXPECT_TRUE(wroteZip);
}

// Every book a worker holds ends stopped, and no worker starts another.
TEST_F(ConvertDlgTest, StopWhileTheReadersAreBusyEndsEveryWorkerWithoutSummary) {
  // One worker with two books, and two workers with twelve. In both cases more books wait than can
  // be started, so a worker that went on after the stop would be seen.
  const struct { int jobs, books; } cases[] = {{1, 2}, {2, 12}};
  StoreOpenDialog(1);
  QStringList books;
  for (int i = 0; i < 12; ++i)
    books << Q(WriteBook(QString::asprintf("book%02d.umd", i).toStdString()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jobs);
    StoreJobs(c.jobs);
    shown.clear();
    // The gate is declared before the window and so outlives it, as the run's readers still use
    // it.
    ReaderGate gate;
    auto d = Open(gate.Readers());
    // Runs before the window is destroyed, as it is declared after it. If an ASSERT leaves the
    // test early, the readers are let go and the run can end instead of waiting at the gate.
    const auto release = qScopeGuard([&] { gate.Release(); });
    AddFiles(*d, books.mid(0, c.books));
    QAbstractButton* run = Button(*d, "runButton");
    QAbstractButton* stop = Button(*d, "stopButton");
    run->click();
    // Waits until every worker is inside a reader, so the stop meets all of them in the middle of
    // a book.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.EnteredCount() == c.jobs && stop->isEnabled(); },
                                kWaitMillis));

    stop->click();
    // 停止 gives way at once, but 运行 stays closed while the workers still hold their books.
    EXPECT_EQ(State(stop), "disabled hidden");
    EXPECT_EQ(State(run), "disabled visible");
    EXPECT_TRUE(d->BatchRun().IsStopRequested());

    // The readers come back only after the stop has been seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->BatchRun().IsRunning(); }, kWaitMillis));
    gate.Release();
    // The books never started count as stopped, beside those that were.
    const QString stopped =
        U("用户中止！总文件数：%1。\n成功完成：0\n中止，未转换：%1").arg(c.books);
    // arg() fills in both places marked %1, so with 12 books the total and the number not
    // converted are both 12.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return HasMessage(stopped.toUtf8().constData()); }, kWaitMillis));
    ASSERT_TRUE(WaitUntilIdle(*d));
    // Still one entry for each worker after the gate opened: nobody took another book.
    EXPECT_EQ(gate.EnteredCount(), c.jobs);
    // Each worker leaves two lines, the book's and the stop's, and a book's lines stay together.
    // With two workers that is four lines, for book00 and book01.
    QStringList log;
    for (int i = 0; i < c.jobs; ++i)
      log << U(messages::kProcessing) + QString::asprintf("book%02d.umd", i)
          << U(messages::kStoppedByUser);
    EXPECT_EQ(Items(List(*d, "logList")), log);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return State(run) == "enabled visible"; }, kWaitMillis));
    EXPECT_EQ(State(stop), "disabled hidden");
    // A book that was stopped may leave no output behind, not even a part of one.
    EXPECT_TRUE(std::filesystem::is_empty(saveFolder));
  }
}

// Exit and the close box ask whether to stop and quit; no leaves the run
// going, Escape asks nothing; yes stops the run and closes the window once
// it has stopped, with the settings saved and no summary shown.
TEST_F(ConvertDlgTest, QuittingMidRunAsksToStopAndClosesOnceTheRunHasStopped) {
  StoreOpenDialog(1);
  ReaderGate gate;
  auto d = Open(gate.Readers());
  const auto release = qScopeGuard([&] { gate.Release(); });
  // Two books: the first is held in the reader, the second shows whether the run goes on after the
  // stop.
  AddFiles(*d, {Q(WriteBook("book.umd")), Q(WriteBook("next.umd"))});
  Button(*d, "runButton")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Entered(); }, kWaitMillis));

  Button(*d, "exitButton")->click();
  d->close();
  QTest::keyClick(d.get(), Qt::Key_Escape);
  // Two questions from three attempts: the Exit button and closing the window each ask, while
  // Escape does not. The fixture answers no until stopAndQuit is set.
  EXPECT_EQ(stopAndQuitAsked, 2);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(d->BatchRun().IsRunning());
  store.CurrentKey = store.BaseKey + "\\Config";
  // Settings are saved on quitting, so a refused quit must leave none in the store.
  EXPECT_EQ(store.ReadInt("TxtInfo", "TextMergeSize", -1), -1);

  stopAndQuit = true;
  d->close();
  EXPECT_EQ(stopAndQuitAsked, 3);
  // The yes only asks the run to stop. The reader is still held here, so the window has to wait
  // for it before it may close.
  EXPECT_TRUE(d->BatchRun().IsStopRequested());
  gate.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !d->isVisible(); }, kWaitMillis));
  EXPECT_FALSE(d->BatchRun().IsBusy());
  EXPECT_TRUE(shown.empty());
  // The book already in the reader may be finished or dropped, depending on when its worker
  // notices the stop, so both are allowed. The second book must not appear.
  EXPECT_TRUE(SavedFiles().empty() || SavedFiles() == std::vector<std::string>{"book.umd.zip"});
  store.CurrentKey = store.BaseKey + "\\Config";
  // Written by the time the window is gone, although the close that began it came back earlier.
  EXPECT_EQ(store.ReadInt("TxtInfo", "TextMergeSize", -1), d->Settings().TextMergeSize);
}

// A yes given after the run ended (while the question was open) closes the
// window all the same.
TEST_F(ConvertDlgTest, QuittingClosesWhenTheRunEndedWhileTheQuestionWasOpen) {
  StoreOpenDialog(1);
  ReaderGate gate;
  auto d = Open(gate.Readers());
  const auto release = qScopeGuard([&] { gate.Release(); });
  AddFiles(*d, {Q(WriteBook("book.umd"))});
  Button(*d, "runButton")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Entered(); }, kWaitMillis));
  // The answer itself lets the run finish: it opens the gate and keeps the event loop going until
  // the run is over, and only then says yes. So no end of a run comes after the answer that could
  // still close the window.
  d->SetStopAndQuitQuestion([&] {
    gate.Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d->BatchRun().IsBusy(); }, kWaitMillis));
    return true;
  });
  d->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !d->isVisible(); }, kWaitMillis));
  // The book was complete before the yes, so its output stays.
  EXPECT_EQ(SavedFiles(), std::vector<std::string>{"book.umd.zip"});
}

// Escape in the idle window keeps it open with its list; Exit closes it.
TEST_F(ConvertDlgTest, EscapeNeverClosesTheWindow) {
  auto d = Open();
  AddFiles(*d, {QStringLiteral("/books/a.umd")});
  QTest::keyClick(d.get(), Qt::Key_Escape);
  // The key is also sent to the list, because the widget with the focus gets it first and may pass
  // it on to the window.
  QTest::keyClick(List(*d, "sourceList"), Qt::Key_Escape);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(List(*d, "sourceList")->count(), 1);
  // Without a run there is nothing to stop, so neither Escape asks the question.
  EXPECT_EQ(stopAndQuitAsked, 0);
  Button(*d, "exitButton")->click();
  EXPECT_FALSE(d->isVisible());
}

TEST_F(ConvertDlgTest, ChosenFolderBecomesSaveFolderAndTheFolderToView) {
  auto d = Open();
  QString start;
  // Held by reference in the chooser below, so changing this variable changes the next answer.
  QString answer = QStringLiteral("/home/reader/books");
  d->SetFolderChooser([&](QWidget*, const QString&, const QString& s) {
    start = s;
    return answer;
  });
  QUrl opened;
  d->SetFolderOpener([&](const QUrl& url) {
    opened = url;
    return true;
  });

  Button(*d, "folderButton")->click();
  // The chooser starts at the folder in use, not at the current directory.
  EXPECT_EQ(start, Q(saveFolder));
  EXPECT_EQ(d->SaveFolder(), answer);
  EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("saveFolderEdit"))->text(), answer);
  // The record changes with the edit, because the run and the store take the folder from the
  // settings.
  EXPECT_EQ(d->Settings().SavePath, answer.toStdString());
  Button(*d, "viewFolderButton")->click();
  EXPECT_EQ(opened, QUrl::fromLocalFile(answer));

  // An empty answer means cancelled and must not replace the folder with an empty path.
  answer.clear();  // cancelled
  Button(*d, "folderButton")->click();
  EXPECT_EQ(d->SaveFolder(), QStringLiteral("/home/reader/books"));
}

TEST_F(ConvertDlgTest, WebBannerReplacesTheRotatingOneOnlyWhenItLoads) {
  test::WriteFileBytes(dir / "banner.html", "<p>新书上架</p>");
  // No address, a page that loads and a page that is missing. Files on disk stand for the web, so
  // the test needs no network.
  const struct {
    std::string address;
    bool requested, failed, pageShown;
  } cases[] = {
      {"", false, false, false},
      {QUrl::fromLocalFile(Q(dir / "banner.html")).toString().toStdString(), true, false, true},
      {QUrl::fromLocalFile(Q(dir / "missing.html")).toString().toStdString(), true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // The address is read when a window opens, so each case stores its own first and then opens a
    // new window.
    store.CurrentKey = store.BaseKey;
    store.WritePath("Config", "BannerUrl", c.address);
    auto d = Open();
    const auto* banner = d->findChild<CPxStaticBanner*>();
    const auto* page = d->findChild<QTextBrowser*>();
    // With no address the window does not even create a network manager, so nothing can be
    // requested.
    EXPECT_EQ(d->findChild<QNetworkAccessManager*>() != nullptr, c.requested);
    if (c.requested) {
      // Ends on either outcome, so the failing case does not have to run into the time limit.
      ASSERT_TRUE(QTest::qWaitFor([&] { return d->BannerNavigateFailed() || page->isVisible(); },
                                  kWaitMillis));
    }
    EXPECT_EQ(d->BannerNavigateFailed(), c.failed);
    EXPECT_EQ(page->isVisible(), c.pageShown);
    // One of the two banners is visible in every case, so a failed page leaves no empty space.
    EXPECT_EQ(banner->isVisible(), !c.pageShown);
    if (c.pageShown) {
      EXPECT_TRUE(page->toPlainText().contains(U("新书上架")));
    }
  }
}

TEST_F(ConvertDlgTest, F1AndTheContextMenuOpenTheAboutBox) {
  auto d = Open();
  QAction* about = d->findChild<QAction*>(QStringLiteral("aboutAction"));
  ASSERT_NE(about, nullptr);
  // The action has to belong to the window itself: with this context menu policy Qt builds the
  // menu from the window's actions, and F1 works through the same action.
  EXPECT_TRUE(d->actions().contains(about));
  EXPECT_EQ(d->contextMenuPolicy(), Qt::ActionsContextMenu);
  EXPECT_EQ(about->shortcut(), QKeySequence(Qt::Key_F1));
  about->trigger();
  EXPECT_EQ(modals, QStringList({U("关于 Velisto")}));
}

// --- The run's view, called from a thread of its own as the run calls it ---

TEST(ConvertDlgRunView, CarriesEventsToTheWindowInOrderAndKeepsBarsNativeLike) {
  // Plain widgets take the place of the real window, so what is tested is the view alone.
  QWidget window;
  QListWidget sources(&window), log(&window);
  QProgressBar overall(&window), file(&window);
  QPushButton run(&window), stop(&window);
  sources.addItems({QStringLiteral("/books/一.umd"), QStringLiteral("/books/two.jar")});
  QStringList messages;
  QtRunView view(
      {&sources, &log, &overall, &file, &run, &stop},
      [&](const QString& text) { messages << text; },
      CoreTexts(StandardReaders(), StandardOutputFormats()));
  // The view takes its own copy of the paths. The item added next must not reach it, which is why
  // two books are expected below and not three.
  const BookList taken = view.TakeSources();
  sources.addItem(QStringLiteral("/books/later.umd"));

  // The calls come from a second thread, as in a real run. They must not touch the widgets
  // themselves, since Qt allows that only in the thread of the window.
  std::thread worker([&] {
    // A run of no books gives an empty range. Position 3 then stops at 0, and the maximum is kept
    // above the minimum, because Qt shows a bar with both at 0 as busy.
    view.RunStarted(0);
    view.LogLine("处理 一.umd");
    view.LogLine(" NO!不支持格式或为图片集!");
    view.Problem("/books/一.umd", "not a UMD e-book");
    view.OverallPos(3);
    // The bar keeps the low 16 bits of a range, so 0x10000 + 5 becomes 5 and the position 9 that
    // follows stops at 5.
    view.FileRange(0x10000 + 5);
    view.FilePos(9);
    view.RunEnded({}, "stopped");
  });
  // The run's thread never waits for the window: it is through before the
  // window has shown anything.
  worker.join();
  // Added before any event is delivered. The start of the run clears the log, so this line must be
  // gone afterwards.
  log.addItem(QStringLiteral("left from before"));
  EXPECT_EQ(Items(&log), QStringList({QStringLiteral("left from before")}));
  // Delivers the queued events in the order they were posted, without starting an event loop.
  QCoreApplication::sendPostedEvents();

  ASSERT_EQ(taken.Size(), 2u);
  EXPECT_EQ(Q(taken.PathAt(0)), QStringLiteral("/books/一.umd"));
  EXPECT_EQ(Q(taken.PathAt(1)), QStringLiteral("/books/two.jar"));
  // The reason on a line of its own below the book's, and as its tip.
  EXPECT_EQ(Items(&log), QStringList({U("处理 一.umd"), U(" NO!不支持格式或为图片集!"),
                                      U("    不是UMD电子书")}));
  // The tip sits on the reason's line at index 1 and names the full path, while the log shows only
  // the book's name.
  EXPECT_EQ(log.item(1)->toolTip(), U("/books/一.umd: 不是UMD电子书"));
  // An empty range shows an empty bar, not a busy one; positions stop at the ends.
  EXPECT_GT(overall.maximum(), overall.minimum());
  EXPECT_EQ(overall.value(), 0);
  EXPECT_EQ(file.maximum(), 5);
  EXPECT_EQ(file.value(), 5);
  EXPECT_EQ(messages, QStringList({U("用户中止！总文件数：0。\n成功完成：0")}));
  EXPECT_EQ(State(&stop), "disabled hidden");
  EXPECT_EQ(State(&run), "enabled visible");
  // Turns true once the end has reached the window, not when the run's thread reported it.
  EXPECT_TRUE(view.EndShown());
}

// A reader's last step stops one short of its range; only a book that
// converted well fills the bar.
TEST(ConvertDlgRunView, ABookThatConvertedFillsTheFileBar) {
  // The range is 7 and the last position 6. Only Converted moves the bar on to 7; the other three
  // endings leave it at 6.
  const struct {
    BookReport::Status how;
    int pos;
  } cases[] = {{BookReport::Status::Converted, 7},
               {BookReport::Status::Failed, 6},
               {BookReport::Status::Stopped, 6},
               {BookReport::Status::Skipped, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(StatusName(c.how));
    QWidget window;
    QListWidget sources(&window), log(&window);
    QProgressBar overall(&window), file(&window);
    QPushButton run(&window), stop(&window);
    QtRunView view(
        {&sources, &log, &overall, &file, &run, &stop}, [](const QString&) {},
        CoreTexts(StandardReaders(), StandardOutputFormats()));
    std::thread worker([&] {
      view.FileRange(7);
      view.FilePos(6);
      // The report carries nothing but its status, so the status alone has to decide about the
      // bar.
      view.BookEnded(0, {c.how});
    });
    // With the thread joined, all its events are waiting, so one delivery is enough for the
    // checks.
    worker.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(file.maximum(), 7);
    EXPECT_EQ(file.value(), c.pos);
  }
}

// 停止 pressed while no run is going only resets the buttons, and leaves no
// stop behind for the next run.
TEST(ConvertDlgRunView, StopWhenIdleOnlyResetsTheButtons) {
  QWidget window;
  QListWidget sources(&window), log(&window);
  QProgressBar overall(&window), file(&window);
  QPushButton run(&window), stop(&window);
  QStringList messages;
  DesktopRun batch(StandardReaders(), {&sources, &log, &overall, &file, &run, &stop},
                   [&](const QString& text) { messages << text; });
  // No run was started, so there is no worker to answer this; the buttons have to be reset without
  // one.
  batch.RequestStop();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(batch.IsBusy());
  // A stop that was remembered would end the next run before its first book.
  EXPECT_FALSE(batch.IsStopRequested());
  EXPECT_TRUE(messages.isEmpty());
  // No book is listed here, and 运行 comes back visible but disabled. With a book listed, as in the
  // next test, it ends enabled.
  EXPECT_EQ(State(&run), "disabled visible");
  EXPECT_EQ(State(&stop), "disabled hidden");
}

// The run's call is made once at a time: 运行 while a run is busy starts
// nothing, and the next run starts once the last one's end has been shown.
TEST_F(ConvertDlgTest, TheWindowsRunRefusesASecondRunWhileOneIsBusy) {
  // The fixture only supplies the book and the save folder; the widgets and the run are the test's
  // own.
  QWidget window;
  QListWidget sources(&window), log(&window);
  QProgressBar overall(&window), file(&window);
  QPushButton run(&window), stop(&window);
  sources.addItem(Q(WriteBook("book.umd")));
  ReaderGate gate;
  QStringList messages;
  {
    DesktopRun batch(gate.Readers(), {&sources, &log, &overall, &file, &run, &stop},
                     [&](const QString& text) { messages << text; });
    const ConversionSettings settings;
    ASSERT_TRUE(batch.Start(saveFolder, settings));
    // With the reader held at the gate the first run cannot finish, so the second Start surely
    // meets a busy one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Entered(); }, kWaitMillis));
    EXPECT_TRUE(batch.IsRunning());
    EXPECT_FALSE(batch.Start(saveFolder, settings)) << "no overlapping runs";
    gate.Release();
    // IsBusy() lasts longer than the worker: it covers the time until the end has been shown,
    // which is why the message is there already on the next line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batch.IsBusy(); }, kWaitMillis));
    EXPECT_EQ(messages.size(), 1);
    // One entry shows that the refused Start did not reach a reader.
    EXPECT_EQ(gate.EnteredCount(), 1);
    // The gate stays open after its release, so this run goes through without waiting.
    EXPECT_TRUE(batch.Start(saveFolder, settings));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batch.IsBusy(); }, kWaitMillis));
  }
  // Two messages for three calls of Start: the refused one adds no summary. The run object is gone
  // by now, and the buttons keep the state its end gave them.
  EXPECT_EQ(messages.size(), 2);
  EXPECT_EQ(State(&run), "enabled visible");
}

}  // namespace
}  // namespace velisto
