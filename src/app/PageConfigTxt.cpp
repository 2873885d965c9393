/*
 * Builds the options dialog for TXT output, books and batch conversion, and carries the choices
 * between the settings and the widgets. The constructor creates the widgets and connects them; the
 * first show loads the stored values and sizes the window, so fields and settings must be set
 * before it. While the dialog is open, clicks update plain member fields, and the number boxes,
 * script lists and switches are read only on OK. Accepting copies the choices into settings, if
 * given, and the window's own OpenDialog value into the store; cancelling writes neither.
 */
#include "app/PageConfigTxt.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <climits>
#include <cstdlib>

#include "app/FormatChoices.h"
#include "app/PageConfigFix.h"
#include "app/ScriptChoices.h"
#include "convert/ConversionRun.h"
#include "formats/StandardFormats.h"
#include "settings/ConversionSettings.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsTable.h"

namespace velisto {
namespace {

// Room around the tabs for the window manager's frame and title.
constexpr int kFrameLines = 3;

QGroupBox* Group(const QString& title, QLayout* inside) {
  auto* group = new QGroupBox(title);
  group->setLayout(inside);
  return group;
}

// A page of the tabs that scrolls when the screen is too small for it.
QScrollArea* Page(QLayout* inside) {
  auto* content = new QWidget;
  content->setLayout(inside);
  auto* page = new QScrollArea;
  page->setWidget(content);
  page->setWidgetResizable(true);
  page->setFrameShape(QFrame::NoFrame);
  return page;
}

}  // namespace

CPageConfigTxt::CPageConfigTxt(RegistryStore& store, QWidget* parent)
    : QDialog(parent), store_(store) {
  setWindowTitle(tr("TXT 文本输出选项"));

  formatGroup_ = new QButtonGroup(this);
  nameWayGroup_ = new QButtonGroup(this);
  mergeGroup_ = new QButtonGroup(this);
  compressGroup_ = new QButtonGroup(this);
  bookFormatGroup_ = new QButtonGroup(this);
  existingGroup_ = new QButtonGroup(this);

  // Radios take their group's next number unless given the value they stand for.
  auto radio = [&](QButtonGroup* group, QBoxLayout* into, const QString& text, int id = -1) {
    auto* button = new QRadioButton(text);
    // The count is taken before the button joins, so a group's first radio gets 0 and its fourth
    // gets 3. These ids are the numbers stored in the settings, so reordering the calls below
    // changes what a stored value means.
    group->addButton(button, id >= 0 ? id : static_cast<int>(group->buttons().size()));
    into->addWidget(button);
    return button;
  };
  auto column = [] { return new QVBoxLayout; };
  auto row = [] { return new QHBoxLayout; };

  // The TXT page: encoding, names, merging and packing.
  QVBoxLayout* encoding = column();
  radio(formatGroup_, encoding, tr("ANSI格式，多字节编码"));
  radio(formatGroup_, encoding, tr("UNICODE格式，宽字节编码"));
  radio(formatGroup_, encoding, tr("UTF-8格式，不带BOM"));
  QVBoxLayout* naming = column();
  radio(nameWayGroup_, naming, tr("以章节标题名命名"));
  radio(nameWayGroup_, naming, tr("章节标题前加数序（如前加001_ ）"));
  radio(nameWayGroup_, naming, tr("按“第nnn篇”命名"));
  radio(nameWayGroup_, naming, tr("按“文件名_nnn”命名"));

  QVBoxLayout* merging = column();
  // The ids here run from 0 to 3 in call order, and EnableChoices relies on 1 being the chapter
  // limit and 2 the size limit.
  radio(mergeGroup_, merging, tr("不合并"));
  radio(mergeGroup_, merging, tr("按指定章节数合并"));
  chaptersEdit_ = new QLineEdit;
  QHBoxLayout* chaptersRow = row();
  chaptersRow->addSpacing(fontMetrics().height());
  chaptersRow->addWidget(chaptersEdit_);
  auto* chaptersLabel = new QLabel(tr("章节"));
  chaptersLabel->setBuddy(chaptersEdit_);
  chaptersRow->addWidget(chaptersLabel, 1);
  merging->addLayout(chaptersRow);
  radio(mergeGroup_, merging, tr("按指定大小合并"));
  sizeEdit_ = new QLineEdit;
  QHBoxLayout* sizeRow = row();
  auto* sizeLabel = new QLabel(tr("不大于"));
  sizeLabel->setBuddy(sizeEdit_);
  sizeRow->addSpacing(fontMetrics().height());
  sizeRow->addWidget(sizeLabel);
  sizeRow->addWidget(sizeEdit_);
  sizeRow->addWidget(new QLabel(tr("KB")), 1);
  merging->addLayout(sizeRow);
  radio(mergeGroup_, merging, tr("合并为一个文件"));
  merging->addStretch(1);
  // Wide enough for a limit of seven digits, no wider.
  const int digits = fontMetrics().horizontalAdvance(QStringLiteral("0000000")) * 3 / 2;
  chaptersEdit_->setMaximumWidth(digits);
  sizeEdit_->setMaximumWidth(digits);

  QHBoxLayout* packing = row();
  // Packing into ZIP is 0 and plain saving is 1, so the stored number is nonzero when nothing is
  // compressed.
  radio(compressGroup_, packing, tr("压缩文本输出ZIP文件"));
  radio(compressGroup_, packing, tr("不压缩，直接保存为TXT文件"));
  packing->addStretch(1);

  auto* txtGrid = new QGridLayout;
  txtGrid->addWidget(Group(tr("选定生成TXT文件格式"), encoding), 0, 0);
  txtGrid->addWidget(Group(tr("确定TXT文件命名规则"), naming), 1, 0);
  txtGrid->addWidget(Group(tr("确定文本合并方案"), merging), 0, 1, 2, 1);
  txtGrid->addWidget(Group(tr("输出压缩方案"), packing), 2, 0, 1, 2);
  txtGrid->setRowStretch(3, 1);

  // The books page: the format from the output-format table, line breaks,
  // picture books and covers; books at a time and books already converted.
  QVBoxLayout* books = column();
  QHBoxLayout* formatRow = row();
  // The ids are the setting's own values rather than positions, since BookFormatChoices may leave
  // values out. A click then gives a number that can be stored as it is.
  for (const BookFormatChoice& choice : BookFormatChoices(StandardOutputFormats()))
    radio(bookFormatGroup_, formatRow, choice.Words, choice.Value);
  formatRow->addStretch(1);
  books->addLayout(formatRow);
  lfBox_ = new QCheckBox(tr("换行只用LF（Linux、macOS）"));
  pictureBooksBox_ = new QCheckBox(PictureBooksChoice(StandardOutputFormats()));
  textCoverBox_ = new QCheckBox(tr("封面图片随TXT一同输出"));
  verticalBox_ = new QCheckBox(tr("EPUB竖排（从右到左）"));
  for (QCheckBox* box : {lfBox_, pictureBooksBox_, textCoverBox_, verticalBox_})
    books->addWidget(box);

  QVBoxLayout* batch = column();
  QHBoxLayout* jobsRow = row();
  auto* jobsLabel = new QLabel(tr("同时转换"));
  jobsBox_ = new QSpinBox;
  const Setting* jobsField = SettingOf(&ConversionSettings::Jobs);
  jobsBox_->setRange(jobsField->Min, jobsField->Max);
  jobsBox_->setToolTip(
      tr("同时转换的电子书数；0：每个处理器一本（最多每个处理器%1本）").arg(kJobsPerProcessor));
  jobsLabel->setBuddy(jobsBox_);
  jobsRow->addWidget(jobsLabel);
  jobsRow->addWidget(jobsBox_);
  jobsRow->addWidget(new QLabel(tr("本电子书（0：每个处理器一本）")), 1);
  batch->addLayout(jobsRow);
  QHBoxLayout* existingRow = row();
  existingRow->addWidget(new QLabel(tr("已转换的书:")));
  radio(existingGroup_, existingRow, tr("跳过"), kExistingSkip)
      ->setToolTip(tr("保存目录里已有这本书的转换结果时不再转换"));
  radio(existingGroup_, existingRow, tr("另存为新名"), kExistingNewName)
      ->setToolTip(tr("另存为新的名字（后加_1、_2……）"));
  radio(existingGroup_, existingRow, tr("替换"), kExistingReplace)
      ->setToolTip(tr("新的转换结果完整写好后才替换原有的"));
  existingRow->addStretch(1);
  batch->addLayout(existingRow);

  auto* booksPage = column();
  booksPage->addWidget(Group(tr("电子书格式与换行"), books));
  booksPage->addWidget(Group(tr("批量转换"), batch));
  MakeTextChoices(*booksPage);
  booksPage->addStretch(1);

  tabs_ = new QTabWidget;
  tabs_->addTab(Page(txtGrid), tr("TXT 文本(&T)"));
  tabs_->addTab(Page(booksPage), tr("电子书与转换(&E)"));

  // Always in sight below the pages.
  noAskBox_ = new QCheckBox(tr("运行前不弹出此窗口"));
  auto* fix = new QPushButton(tr("文本整理(&F)..."));
  // Enter presses 确定, whichever button has the focus.
  fix->setAutoDefault(false);
  fixButton_ = fix;
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(tr("确定(&O)"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton(tr("取消(&C)"), QDialogButtonBox::RejectRole);
  QHBoxLayout* bottom = row();
  bottom->addWidget(noAskBox_);
  bottom->addWidget(fixButton_);
  bottom->addStretch(1);
  bottom->addWidget(buttons);
  auto* window = new QVBoxLayout(this);
  window->addWidget(tabs_, 1);
  window->addLayout(bottom);

  connect(fixButton_, &QPushButton::clicked, this, &CPageConfigTxt::OpenFixPage);
  connect(buttons, &QDialogButtonBox::accepted, this, &CPageConfigTxt::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPageConfigTxt::reject);

  // idClicked answers the user's clicks, not setChecked, so loading the dialog does not run these
  // handlers. InitDialog therefore sets the fields itself and calls EnableChoices once they are
  // filled.
  connect(formatGroup_, &QButtonGroup::idClicked, this,
          [this] { format = ReadRadioGroup(*formatGroup_); });
  connect(nameWayGroup_, &QButtonGroup::idClicked, this,
          [this] { nameWay = ReadRadioGroup(*nameWayGroup_); });
  connect(compressGroup_, &QButtonGroup::idClicked, this,
          [this] { compress = ReadRadioGroup(*compressGroup_); });
  connect(mergeGroup_, &QButtonGroup::idClicked, this, [this] {
    merge = ReadRadioGroup(*mergeGroup_);
    EnableChoices();
  });
  connect(bookFormatGroup_, &QButtonGroup::idClicked, this, [this] {
    bookFormat = ReadRadioGroup(*bookFormatGroup_);
    EnableChoices();
  });
  connect(existingGroup_, &QButtonGroup::idClicked, this, [this](int id) { existingBooks = id; });
  // toggled also fires when code changes the state. The boxes start unticked, so a stored
  // lineBreak of 2 leaves its box unticked without a signal, and the field keeps the 2 until the
  // user toggles the box.
  connect(lfBox_, &QCheckBox::toggled, this, [this](bool on) { lineBreak = on ? 1 : 0; });
  connect(pictureBooksBox_, &QCheckBox::toggled, this,
          [this](bool on) { pictureBooks = on ? 1 : 0; });
  connect(textCoverBox_, &QCheckBox::toggled, this, [this](bool on) { textCover = on ? 1 : 0; });
  connect(verticalBox_, &QCheckBox::toggled, this,
          [this](bool on) { epubWriting = on ? kWritingVertical : kWritingHorizontal; });
}

void CPageConfigTxt::SizeToScreen() {
  // Room for the largest page's whole content: a scroll area alone asks
  // for less than its content needs.
  QSize content;
  for (int i = 0; i < tabs_->count(); ++i)
    if (const auto* page = qobject_cast<QScrollArea*>(tabs_->widget(i)))
      content = content.expandedTo(page->widget()->sizeHint());
  const QSize page = tabs_->currentWidget()->sizeHint();
  // Adds to the dialog's own hint only what the current tab's hint lacks. With content of 500 by
  // 700, a page hint of 400 by 300 and a dialog hint of 420 by 400, the result is 520 by 800. The
  // lower bound of 0 keeps a small page from shrinking the dialog.
  QSize wanted = sizeHint() + (content - page).expandedTo(QSize(0, 0));
  if (const QScreen* shown = screen()) {
    // The frame and the title bar take their share of the screen too.
    const int frame = fontMetrics().height() * kFrameLines;
    wanted = wanted.boundedTo(shown->availableGeometry().size() - QSize(frame, frame));
  }
  // Applied last, so the minimum size wins even on a screen too small for it.
  resize(wanted.expandedTo(minimumSizeHint()));
}

// The script mapping, HTML chapters and JAD descriptors.
void CPageConfigTxt::MakeTextChoices(QBoxLayout& page) {
  auto combo = [&](const QString& tip) {
    auto* c = new QComboBox;
    c->setToolTip(tip);
    return c;
  };
  // Registering the box with its field is what ties a switch to the settings: InitDialog ticks it
  // and accept stores it by walking switches_.
  auto check = [&](int ConversionSettings::*field, const QString& text, const QString& tip) {
    auto* b = new QCheckBox(text);
    b->setToolTip(tip);
    switches_.emplace_back(field, b);
    return b;
  };

  auto* scripts = new QHBoxLayout;
  auto* sourceLabel = new QLabel(tr("原文"));
  sourceScriptBox_ = combo(tr("电子书文本原来的编码"));
  sourceLabel->setBuddy(sourceScriptBox_);
  auto* wantedLabel = new QLabel(tr("转为"));
  wantedScriptBox_ = combo(tr("输出的文字转为简体或繁体；Big5编码只用于ANSI格式的TXT"));
  wantedLabel->setBuddy(wantedScriptBox_);
  scripts->addWidget(sourceLabel);
  scripts->addWidget(sourceScriptBox_, 1);
  scripts->addWidget(wantedLabel);
  scripts->addWidget(wantedScriptBox_, 1);
  page.addWidget(Group(tr("繁简转换"), scripts));

  auto* chapterChoices = new QHBoxLayout;
  htm2TxtBox_ = check(&ConversionSettings::Htm2Txt, tr("HTML章节转为纯文本"),
                      tr("去掉HTML章节的标记，只留下文字"));
  writeJadBox_ = check(&ConversionSettings::WriteJad, tr("JAR书同时写出JAD描述文件"),
                       tr("为没有JAD的JAR书在其旁边写出JAD描述文件"));
  chapterChoices->addWidget(htm2TxtBox_);
  chapterChoices->addWidget(writeJadBox_);
  chapterChoices->addStretch(1);
  page.addWidget(Group(tr("章节与JAR"), chapterChoices));
}

// Gives back the index actually used, so the caller's field and the ticked radio agree. With three
// radios, 2 is kept while -1 and 3 become 0. The bound is the number of buttons, so this suits
// only groups whose ids run from 0 without gaps; the book format and existing-book groups are set
// by id instead.
int CPageConfigTxt::SetRadioGroup(int index, QButtonGroup& group) {
  if (index < 0 || index >= static_cast<int>(group.buttons().size())) index = 0;
  if (QAbstractButton* button = group.button(index)) button->setChecked(true);
  return index;
}

int CPageConfigTxt::ReadRadioGroup(const QButtonGroup& group) {
  const int id = group.checkedId();
  return id < 0 ? 0 : id;
}

int CPageConfigTxt::LeadingNumber(const QString& text) {
  // strtol skips leading spaces and stops at the first character that is no digit: "120KB" gives
  // 120, while empty text or "abc" gives 0. Too large a number ends at the limits of long, and the
  // checks below bring it into the range of int where long is wider.
  const long value = std::strtol(text.toUtf8().constData(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void CPageConfigTxt::showEvent(QShowEvent* event) {
  // Loading once keeps the user's edits if the dialog is hidden and shown again. It is not done in
  // the constructor because the caller can set the fields only after that.
  if (!initialised_) {
    initialised_ = true;
    InitDialog();
    SizeToScreen();
  }
  QDialog::showEvent(event);
}

void CPageConfigTxt::InitDialog() {
  // These four come from the dialog's own fields, even when settings is given; a number without a
  // radio is replaced by 0 here and, unless the user picks another, stored as 0 on OK.
  format = SetRadioGroup(format, *formatGroup_);
  nameWay = SetRadioGroup(nameWay, *nameWayGroup_);
  compress = SetRadioGroup(compress, *compressGroup_);
  merge = SetRadioGroup(merge, *mergeGroup_);
  if (settings) {
    bookFormat = settings->OutputFormat;
    lineBreak = settings->TextLineBreak;
    pictureBooks = settings->PictureBooks;
    textCover = settings->TextCover;
    epubWriting = settings->EpubWriting;
    jobs = settings->Jobs;
    existingBooks = settings->ExistingBooks;
  }
  // Stored values the dialog has no choice for stay as they are unless the
  // user picks another.
  if (QAbstractButton* button = bookFormatGroup_->button(bookFormat)) button->setChecked(true);
  if (QAbstractButton* button = existingGroup_->button(existingBooks)) button->setChecked(true);
  lfBox_->setChecked(lineBreak == 1);
  pictureBooksBox_->setChecked(pictureBooks == 1);
  textCoverBox_->setChecked(textCover == 1);
  verticalBox_->setChecked(epubWriting == kWritingVertical);
  // setValue limits the number to the spin box's range, and accept reads it back from there, so a
  // stored value out of range is replaced on OK.
  jobsBox_->setValue(jobs);
  EnableChoices();

  // 0 is no usable limit: the least one is shown; a negative one is shown
  // as the user left it.
  if (chapters == 0) chapters = SettingOf(&ConversionSettings::TextMergeChapter)->Min;
  if (sizeKB == 0) sizeKB = SettingOf(&ConversionSettings::TextMergeSize)->Min;
  chaptersEdit_->setText(QString::number(chapters));
  sizeEdit_->setText(QString::number(sizeKB));

  // The store is held by reference, so the key is set back to the base before reading rather than
  // relying on where earlier use left it.
  store_.CurrentKey = store_.BaseKey;
  // A nonzero OpenDialog ticks the box for not showing this window before a run, the opposite of
  // what the name suggests. With nothing stored, the default 0 leaves it unticked.
  noAskBox_->setChecked(store_.ReadInt("Config", "OpenDialog", 0) != 0);
  if (settings) {
    fixText = settings->FixText;
    fixRules = settings->FixRulesText;
  }
  const ConversionSettings defaults;
  // Without settings the lists and switches show the default values; defaults is a named local so
  // that the reference stays valid to the end of the method.
  const ConversionSettings& shown = settings ? *settings : defaults;
  ShowScriptChoice(*sourceScriptBox_, SourceScriptChoices(), shown.CodePageIn);
  ShowScriptChoice(*wantedScriptBox_, WantedScriptChoices(), shown.CodePageOut);
  for (auto& [field, box] : switches_) box->setChecked(shown.*field != 0);
}

void CPageConfigTxt::OpenFixPage() {
  CPageConfigFix page(this);
  page.fixText = fixText;
  page.fixRules = fixRules;
  const int result = modalRunner ? modalRunner(page) : page.exec();
  if (result != QDialog::Accepted) return;
  // Only the dialog's fields change here; settings receives them in accept, so cancelling this
  // dialog also drops an accepted clean-up choice.
  fixText = page.fixText;
  fixRules = page.fixRules;
}

// A book written whole in one file (an EPUB) has no TXT encoding, names,
// merging, packing, line breaks or cover beside it to choose.
void CPageConfigTxt::EnableChoices() {
  // Vertical writing is the reverse case, offered only when the TXT choices do not apply. Disabled
  // controls keep their values, and accept still stores them.
  const bool txt = TxtChoicesApply(StandardOutputFormats(), bookFormat);
  for (QButtonGroup* group : {formatGroup_, nameWayGroup_, mergeGroup_, compressGroup_})
    for (QAbstractButton* button : group->buttons()) button->setEnabled(txt);
  lfBox_->setEnabled(txt);
  textCoverBox_->setEnabled(txt);
  verticalBox_->setEnabled(!txt);
  // With merge at 1 only the chapter limit can be edited, with 2 only the size limit, with 0 or 3
  // neither.
  chaptersEdit_->setEnabled(txt && merge == 1);
  sizeEdit_->setEnabled(txt && merge == 2);
}

void CPageConfigTxt::accept() {
  if (settings) {
    settings->TextFormat = format;
    settings->TextNameWay = nameWay;
    settings->TextMerge = merge;
    settings->TextCompress = compress;
    // The edits have no change handler, so their text is read here, disabled or not. Text without
    // a number is stored as 0, which InitDialog shows as the least allowed limit when it is given
    // that value.
    chapters = LeadingNumber(chaptersEdit_->text());
    sizeKB = LeadingNumber(sizeEdit_->text());
    settings->TextMergeChapter = chapters;
    settings->TextMergeSize = sizeKB;
    settings->FixText = fixText;
    settings->FixRulesText = fixRules;
    settings->OutputFormat = bookFormat;
    settings->TextLineBreak = lineBreak;
    settings->PictureBooks = pictureBooks;
    settings->TextCover = textCover;
    settings->EpubWriting = epubWriting;
    jobs = jobsBox_->value();
    settings->Jobs = jobs;
    settings->ExistingBooks = existingBooks;
    settings->CodePageIn = ChosenScript(*sourceScriptBox_);
    settings->CodePageOut = ChosenScript(*wantedScriptBox_);
    // A stored value other than 0 or 1 stays unless its box was changed.
    for (auto& [field, box] : switches_)
      if (box->isChecked() != (settings->*field != 0)) settings->*field = box->isChecked() ? 1 : 0;
  }
  store_.CurrentKey = store_.BaseKey;
  store_.WriteInt("Config", "OpenDialog", noAskBox_->isChecked() ? 1 : 0);
  QDialog::accept();
}

}  // namespace velisto
