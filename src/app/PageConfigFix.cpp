#include "app/PageConfigFix.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/DialogFont.h"
#include "app/DialogUnits.h"
#include "app/PageConfigTxt.h"
#include "fix/FixRuleText.h"

namespace velisto {
namespace {

constexpr int kWidthUnits = 250;
constexpr int kHeightUnits = 196;

// The indent kinds, in the order of the list: a rule's kind bits.
constexpr int kIndentKinds[] = {2, 1, 4};

}  // namespace

CPageConfigFix::CPageConfigFix(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("文本整理选项"));
  setFont(DialogFont());
  const DialogUnits du(fontMetrics());
  setFixedSize(du.X(kWidthUnits), du.Y(kHeightUnits));

  auto label = [&](const QString& text, QRect place) {
    auto* l = new QLabel(text, this);
    l->setGeometry(place);
    return l;
  };
  auto edit = [&](QRect place) {
    auto* e = new QLineEdit(this);
    e->setGeometry(place);
    return e;
  };
  auto box = [&](bool FixChoices::*choice, const QString& text, QRect place) {
    auto* b = new QCheckBox(text, this);
    b->setGeometry(place);
    if (choice) boxes_.emplace_back(choice, b);
    return b;
  };

  fixTextBox_ = box(nullptr, QStringLiteral("转换时整理每一章的文本"), du.Rect(7, 5, 200, 10));
  (new QGroupBox(QStringLiteral("整理规则（按下列次序进行）"), this))
      ->setGeometry(du.Rect(5, 18, 240, 152));
  box(&FixChoices::Replace, QStringLiteral("查找"), du.Rect(13, 32, 32, 10));
  findEdit_ = edit(du.Rect(46, 30, 78, 13));
  label(QStringLiteral("替换为"), du.Rect(129, 32, 26, 8));
  replaceEdit_ = edit(du.Rect(157, 30, 80, 13));
  label(QStringLiteral("多项以“|”分隔，一一对应"), du.Rect(46, 45, 190, 8));
  box(&FixChoices::TrimLines, QStringLiteral("去掉每行首尾的空格和制表符"),
      du.Rect(13, 57, 220, 10));
  box(&FixChoices::JoinParagraphs, QStringLiteral("合并被硬换行断开的段落"),
      du.Rect(13, 70, 220, 10));
  box(&FixChoices::AtMostOneBlank, QStringLiteral("最多保留一个空行"), du.Rect(13, 83, 220, 10));
  box(&FixChoices::NoBlankLines, QStringLiteral("删除所有空行"), du.Rect(13, 96, 220, 10));
  box(&FixChoices::Indent, QStringLiteral("每行缩进"), du.Rect(13, 110, 44, 10));
  indentCount_ = edit(du.Rect(60, 108, 20, 13));
  label(QStringLiteral("个"), du.Rect(83, 110, 10, 8));
  indentKind_ = new QComboBox(this);
  indentKind_->addItems(
      {QStringLiteral("全角空格"), QStringLiteral("空格"), QStringLiteral("制表符")});
  indentKind_->setGeometry(du.Rect(95, 108, 60, 13));
  box(&FixChoices::Wrap, QStringLiteral("每行最多"), du.Rect(13, 124, 44, 10));
  wrapWidth_ = edit(du.Rect(60, 122, 24, 13));
  label(QStringLiteral("字节，超出即折行"), du.Rect(87, 124, 100, 8));
  box(&FixChoices::FullWidthPunctuation, QStringLiteral("半角标点 , ; : ? ! ( ) 转为全角"),
      du.Rect(13, 138, 220, 10));
  box(&FixChoices::ChineseQuotes, QStringLiteral("直引号转为中文引号 “” ‘’"),
      du.Rect(13, 151, 220, 10));
  othersLabel_ = label(QString(), du.Rect(7, 181, 108, 8));

  auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
  ok->setGeometry(du.Rect(119, 178, 50, 14));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
  cancel->setGeometry(du.Rect(194, 178, 50, 14));
  connect(ok, &QPushButton::clicked, this, &CPageConfigFix::accept);
  connect(cancel, &QPushButton::clicked, this, &CPageConfigFix::reject);
}

QCheckBox& CPageConfigFix::Box(bool FixChoices::*choice) {
  for (auto& [member, box] : boxes_) {
    if (member == choice) return *box;
  }
  return *fixTextBox_;
}

void CPageConfigFix::showEvent(QShowEvent* event) {
  if (!initialised_) {
    initialised_ = true;
    InitDialog();
  }
  QDialog::showEvent(event);
}

void CPageConfigFix::InitDialog() {
  const FixChoices choices = ChoicesFromRules(ParseFixRuleList(fixRules));
  fixTextBox_->setChecked(fixText != 0);
  for (auto& [member, box] : boxes_) box->setChecked(choices.*member);
  findEdit_->setText(QString::fromStdString(choices.Find));
  replaceEdit_->setText(QString::fromStdString(choices.ReplaceWith));
  int kind = 0;
  for (int i = 0; i < static_cast<int>(std::size(kIndentKinds)); ++i)
    if (kIndentKinds[i] == choices.IndentKind) kind = i;
  indentKind_->setCurrentIndex(kind);
  indentCount_->setText(QString::number(choices.IndentCount));
  wrapWidth_->setText(QString::number(choices.WrapWidth));
  others_ = choices.Others;
  othersLabel_->setText(
      others_.empty() ? QString() : QStringLiteral("另有 %1 条规则，随后进行").arg(others_.size()));
}

void CPageConfigFix::accept() {
  FixChoices choices;
  for (auto& [member, box] : boxes_) choices.*member = box->isChecked();
  choices.Find = findEdit_->text().toStdString();
  choices.ReplaceWith = replaceEdit_->text().toStdString();
  choices.IndentKind = kIndentKinds[std::max(0, indentKind_->currentIndex())];
  choices.IndentCount = CPageConfigTxt::LeadingNumber(indentCount_->text());
  // A width of nothing would put a break before every character.
  const int width = CPageConfigTxt::LeadingNumber(wrapWidth_->text());
  choices.WrapWidth = width > 0 ? width : FixChoices{}.WrapWidth;
  choices.Others = others_;
  fixText = fixTextBox_->isChecked() ? 1 : 0;
  fixRules = FormatFixRuleList(RulesFromChoices(choices));
  QDialog::accept();
}

}  // namespace velisto
