#include "app/PageConfigTxt.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <climits>
#include <cstdlib>

#include "app/DialogFont.h"
#include "app/DialogUnits.h"
#include "app/PageConfigFix.h"
#include "app/ScriptChoices.h"
#include "convert/ConversionRun.h"
#include "settings/ConversionSettings.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsTable.h"

namespace velisto {
namespace {

constexpr int kWidthUnits = 282;
constexpr int kHeightUnits = 357;

}  // namespace

CPageConfigTxt::CPageConfigTxt(RegistryStore& store, QWidget* parent)
    : QDialog(parent), store_(store) {
  setWindowTitle(QStringLiteral("TXT 文本输出选项"));
  setFont(DialogFont());
  const DialogUnits du(fontMetrics());
  setFixedSize(du.X(kWidthUnits), du.Y(kHeightUnits));

  // Controls are made in the order of the layout table, which is also the
  // keyboard order.
  auto box = [&](const char* text, QRect place) {
    auto* group = new QGroupBox(QString::fromUtf8(text), this);
    group->setGeometry(place);
  };
  auto label = [&](const char* text, QRect place) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setGeometry(place);
    return l;
  };
  auto radio = [&](QButtonGroup* group, const char* text, QRect place) {
    auto* button = new QRadioButton(QString::fromUtf8(text), this);
    button->setGeometry(place);
    group->addButton(button, static_cast<int>(group->buttons().size()));
  };
  auto edit = [&](QRect place) {
    auto* e = new QLineEdit(this);
    e->setGeometry(place);
    return e;
  };

  formatGroup_ = new QButtonGroup(this);
  nameWayGroup_ = new QButtonGroup(this);
  mergeGroup_ = new QButtonGroup(this);
  compressGroup_ = new QButtonGroup(this);
  bookFormatGroup_ = new QButtonGroup(this);

  box("选定生成TXT文件格式", du.Rect(5, 4, 156, 55));
  radio(formatGroup_, "ANSI格式，多字节编码", du.Rect(13, 16, 143, 10));
  radio(formatGroup_, "UNICODE格式，宽字节编码", du.Rect(13, 30, 144, 10));
  radio(formatGroup_, "UTF-8格式，不带BOM", du.Rect(13, 44, 143, 10));
  box("确定TXT文件命名规则", du.Rect(5, 63, 156, 69));
  radio(nameWayGroup_, "以章节标题名命名", du.Rect(13, 76, 143, 10));
  radio(nameWayGroup_, "章节标题前加数序（如前加001_ ）", du.Rect(13, 90, 140, 10));
  radio(nameWayGroup_, "按“第nnn篇”命名", du.Rect(13, 104, 143, 10));
  radio(nameWayGroup_, "按“文件名_nnn”命名", du.Rect(13, 117, 143, 10));
  box("确定文本合并方案", du.Rect(167, 4, 110, 128));
  radio(mergeGroup_, "不合并", du.Rect(171, 19, 101, 10));
  radio(mergeGroup_, "按指定章节数合并", du.Rect(171, 33, 101, 10));
  chaptersEdit_ = edit(du.Rect(184, 44, 33, 14));
  label("章节", du.Rect(220, 48, 53, 8));
  radio(mergeGroup_, "按指定大小合并", du.Rect(171, 64, 101, 10));
  label("不大于", du.Rect(175, 80, 40, 8));
  sizeEdit_ = edit(du.Rect(220, 76, 30, 14));
  label("KB", du.Rect(252, 80, 15, 8));
  radio(mergeGroup_, "合并为一个文件", du.Rect(171, 98, 101, 10));
  box("输出压缩方案", du.Rect(5, 138, 271, 31));
  radio(compressGroup_, "压缩文本输出ZIP文件", du.Rect(13, 153, 128, 10));
  radio(compressGroup_, "不压缩，直接保存为TXT文件", du.Rect(145, 153, 127, 10));
  box("电子书格式与换行", du.Rect(5, 173, 271, 45));
  radio(bookFormatGroup_, "TXT文本", du.Rect(13, 188, 60, 10));
  radio(bookFormatGroup_, "EPUB电子书", du.Rect(75, 188, 66, 10));
  lfBox_ = new QCheckBox(QStringLiteral("换行只用LF（Linux、macOS）"), this);
  lfBox_->setGeometry(du.Rect(145, 188, 127, 10));
  pictureBooksBox_ = new QCheckBox(QStringLiteral("图片集UMD转为漫画（CBZ）"), this);
  pictureBooksBox_->setGeometry(du.Rect(13, 203, 128, 10));
  textCoverBox_ = new QCheckBox(QStringLiteral("封面图片随TXT一同输出"), this);
  textCoverBox_->setGeometry(du.Rect(145, 203, 127, 10));

  noAskBox_ = new QCheckBox(QStringLiteral("运行前不弹出此窗口"), this);
  noAskBox_->setGeometry(du.Rect(6, 327, 110, 10));
  auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
  ok->setGeometry(du.Rect(119, 335, 50, 14));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
  cancel->setGeometry(du.Rect(194, 335, 50, 14));
  fixButton_ = new QPushButton(QStringLiteral("文本整理(&F)..."), this);
  fixButton_->setGeometry(du.Rect(6, 340, 64, 14));

  // Made after the controls above, which keep their keyboard order.
  box("批量转换", du.Rect(5, 222, 271, 31));
  QLabel* jobsLabel = label("同时转换", du.Rect(13, 239, 36, 8));
  jobsBox_ = new QSpinBox(this);
  jobsBox_->setGeometry(du.Rect(50, 235, 32, 14));
  const Setting* jobsField = SettingOf(&ConversionSettings::Jobs);
  jobsBox_->setRange(jobsField->Min, jobsField->Max);
  jobsBox_->setToolTip(QStringLiteral("同时转换的电子书数；0：每个处理器一本（最多每个处理器%1本）")
                           .arg(kJobsPerProcessor));
  jobsLabel->setBuddy(jobsBox_);
  label("本电子书（0：每个处理器一本）", du.Rect(86, 239, 150, 8));
  MakeTextChoices();
  connect(fixButton_, &QPushButton::clicked, this, &CPageConfigTxt::OpenFixPage);
  connect(ok, &QPushButton::clicked, this, &CPageConfigTxt::accept);
  connect(cancel, &QPushButton::clicked, this, &CPageConfigTxt::reject);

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
  connect(lfBox_, &QCheckBox::toggled, this, [this](bool on) { lineBreak = on ? 1 : 0; });
  connect(pictureBooksBox_, &QCheckBox::toggled, this,
          [this](bool on) { pictureBooks = on ? 1 : 0; });
  connect(textCoverBox_, &QCheckBox::toggled, this, [this](bool on) { textCover = on ? 1 : 0; });
}

// The script mapping, HTML chapters and JAD descriptors: made last, so they
// follow the books at a time in the keyboard order.
void CPageConfigTxt::MakeTextChoices() {
  const DialogUnits du(fontMetrics());
  auto label = [&](const char* text, QRect place) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setGeometry(place);
    return l;
  };
  auto combo = [&](const char* tip, QRect place) {
    auto* c = new QComboBox(this);
    c->setGeometry(place);
    c->setToolTip(QString::fromUtf8(tip));
    return c;
  };
  auto check = [&](int ConversionSettings::*field, const char* text, const char* tip, QRect place) {
    auto* b = new QCheckBox(QString::fromUtf8(text), this);
    b->setGeometry(place);
    b->setToolTip(QString::fromUtf8(tip));
    switches_.emplace_back(field, b);
    return b;
  };

  (new QGroupBox(QStringLiteral("繁简转换"), this))->setGeometry(du.Rect(5, 257, 271, 31));
  QLabel* sourceLabel = label("原文", du.Rect(13, 274, 20, 8));
  sourceScriptBox_ = combo("电子书文本原来的编码", du.Rect(34, 271, 100, 14));
  sourceLabel->setBuddy(sourceScriptBox_);
  QLabel* wantedLabel = label("转为", du.Rect(145, 274, 20, 8));
  wantedScriptBox_ =
      combo("输出的文字转为简体或繁体；Big5编码只用于ANSI格式的TXT", du.Rect(166, 271, 102, 14));
  wantedLabel->setBuddy(wantedScriptBox_);

  (new QGroupBox(QStringLiteral("章节与JAR"), this))->setGeometry(du.Rect(5, 292, 271, 31));
  htm2TxtBox_ = check(&ConversionSettings::Htm2Txt, "HTML章节转为纯文本",
                      "去掉HTML章节的标记，只留下文字", du.Rect(13, 307, 128, 10));
  writeJadBox_ = check(&ConversionSettings::WriteJad, "JAR书同时写出JAD描述文件",
                       "为没有JAD的JAR书在其旁边写出JAD描述文件", du.Rect(145, 307, 127, 10));
}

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
  const long value = std::strtol(text.toUtf8().constData(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void CPageConfigTxt::showEvent(QShowEvent* event) {
  if (!initialised_) {
    initialised_ = true;
    InitDialog();
  }
  QDialog::showEvent(event);
}

void CPageConfigTxt::InitDialog() {
  format = SetRadioGroup(format, *formatGroup_);
  nameWay = SetRadioGroup(nameWay, *nameWayGroup_);
  compress = SetRadioGroup(compress, *compressGroup_);
  merge = SetRadioGroup(merge, *mergeGroup_);
  if (settings) {
    bookFormat = settings->OutputFormat;
    lineBreak = settings->TextLineBreak;
    pictureBooks = settings->PictureBooks;
    textCover = settings->TextCover;
    jobs = settings->Jobs;
  }
  // Stored values the dialog has no choice for stay as they are unless the
  // user picks another.
  if (bookFormat == 0 || bookFormat == 1) SetRadioGroup(bookFormat, *bookFormatGroup_);
  lfBox_->setChecked(lineBreak == 1);
  pictureBooksBox_->setChecked(pictureBooks == 1);
  textCoverBox_->setChecked(textCover == 1);
  jobsBox_->setValue(jobs);
  EnableChoices();

  // 0 is no usable limit: the least one is shown; a negative one is shown
  // as the user left it.
  if (chapters == 0) chapters = SettingOf(&ConversionSettings::TextMergeChapter)->Min;
  if (sizeKB == 0) sizeKB = SettingOf(&ConversionSettings::TextMergeSize)->Min;
  chaptersEdit_->setText(QString::number(chapters));
  sizeEdit_->setText(QString::number(sizeKB));

  store_.CurrentKey = store_.BaseKey;
  noAskBox_->setChecked(store_.ReadInt("Config", "OpenDialog", 0) != 0);
  if (settings) {
    fixText = settings->FixText;
    fixRules = settings->FixRulesText;
  }
  const ConversionSettings defaults;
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
  fixText = page.fixText;
  fixRules = page.fixRules;
}

// An EPUB book has no TXT encoding, names, merging, packing, line breaks or
// cover beside it to choose.
void CPageConfigTxt::EnableChoices() {
  const bool txt = bookFormat != 1;
  for (QButtonGroup* group : {formatGroup_, nameWayGroup_, mergeGroup_, compressGroup_})
    for (QAbstractButton* button : group->buttons()) button->setEnabled(txt);
  lfBox_->setEnabled(txt);
  textCoverBox_->setEnabled(txt);
  chaptersEdit_->setEnabled(txt && merge == 1);
  sizeEdit_->setEnabled(txt && merge == 2);
}

void CPageConfigTxt::accept() {
  if (settings) {
    settings->TextFormat = format;
    settings->TextNameWay = nameWay;
    settings->TextMerge = merge;
    settings->TextCompress = compress;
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
    jobs = jobsBox_->value();
    settings->Jobs = jobs;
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
