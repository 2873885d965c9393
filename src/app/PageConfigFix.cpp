/*
 * Shows the text clean-up rules as check boxes with parameters and turns the answers back into a
 * rule list. The constructor only builds the widgets; the first show parses fixRules into a
 * FixChoices and fills them, so the caller must set fixText and fixRules before that. Pressing OK
 * collects the widgets into a new FixChoices and formats it into fixRules, while cancelling leaves
 * both fields alone. The boxes_ pairs tie each rule's check box to its member, so loading and
 * saving run over the same list.
 */
#include "app/PageConfigFix.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/PageConfigTxt.h"
#include "fix/FixRuleText.h"

namespace velisto {
namespace {

// The indent kinds, in the order of the list: a rule's kind bits.
constexpr int kIndentKinds[] = {2, 1, 4};

}  // namespace

CPageConfigFix::CPageConfigFix(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("文本整理选项"));

  // Pairs the new box with the FixChoices member it stands for. The tick of a box added through
  // this helper is loaded and saved without further code; a null member keeps the box out of
  // boxes_.
  auto box = [&](bool FixChoices::*choice, const QString& text) {
    auto* b = new QCheckBox(text);
    if (choice) boxes_.emplace_back(choice, b);
    return b;
  };
  auto number = [&] {
    auto* e = new QLineEdit;
    e->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) * 2);
    return e;
  };
  auto line = [](std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets) row->addWidget(w);
    row->addStretch(1);
    return row;
  };

  // No member is given because this switch belongs to fixText, not to the rule list.
  fixTextBox_ = box(nullptr, tr("转换时整理每一章的文本"));
  auto* rules = new QVBoxLayout;
  QCheckBox* replace = box(&FixChoices::Replace, tr("查找"));
  findEdit_ = new QLineEdit;
  replaceEdit_ = new QLineEdit;
  auto* replaceLabel = new QLabel(tr("替换为"));
  replaceLabel->setBuddy(replaceEdit_);
  auto* replaceRow = new QHBoxLayout;
  replaceRow->addWidget(replace);
  replaceRow->addWidget(findEdit_, 1);
  replaceRow->addWidget(replaceLabel);
  replaceRow->addWidget(replaceEdit_, 1);
  rules->addLayout(replaceRow);
  rules->addWidget(new QLabel(tr("多项以“|”分隔，一一对应")));
  rules->addWidget(box(&FixChoices::TrimLines, tr("去掉每行首尾的空格和制表符")));
  rules->addWidget(box(&FixChoices::JoinParagraphs, tr("合并被硬换行断开的段落")));
  rules->addWidget(box(&FixChoices::AtMostOneBlank, tr("最多保留一个空行")));
  rules->addWidget(box(&FixChoices::NoBlankLines, tr("删除所有空行")));
  QCheckBox* indent = box(&FixChoices::Indent, tr("每行缩进"));
  indentCount_ = number();
  indentKind_ = new QComboBox;
  indentKind_->addItems({tr("全角空格"), tr("空格"), tr("制表符")});
  rules->addLayout(line({indent, indentCount_, new QLabel(tr("个")), indentKind_}));
  QCheckBox* wrap = box(&FixChoices::Wrap, tr("每行最多"));
  wrapWidth_ = number();
  rules->addLayout(line({wrap, wrapWidth_, new QLabel(tr("字节，超出即折行"))}));
  rules->addWidget(box(&FixChoices::FullWidthPunctuation, tr("半角标点 , ; : ? ! ( ) 转为全角")));
  rules->addWidget(box(&FixChoices::ChineseQuotes, tr("直引号转为中文引号 “” ‘’")));
  auto* rulesGroup = new QGroupBox(tr("整理规则（按下列次序进行）"));
  rulesGroup->setLayout(rules);

  othersLabel_ = new QLabel;
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(tr("确定(&O)"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton(tr("取消(&C)"), QDialogButtonBox::RejectRole);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(othersLabel_, 1);
  bottom->addWidget(buttons);

  auto* window = new QVBoxLayout(this);
  window->addWidget(fixTextBox_);
  window->addWidget(rulesGroup, 1);
  window->addLayout(bottom);
  connect(buttons, &QDialogButtonBox::accepted, this, &CPageConfigFix::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPageConfigFix::reject);
}

QCheckBox& CPageConfigFix::Box(bool FixChoices::*choice) {
  for (auto& [member, box] : boxes_) {
    if (member == choice) return *box;
  }
  // A member with no box, null included, falls back to the switch for the whole clean-up, so there
  // is a box to return for any argument.
  return *fixTextBox_;
}

void CPageConfigFix::showEvent(QShowEvent* event) {
  // Later shows skip the loading, so fields changed after the first show do not reach the widgets.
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
  // Turns the kind bits into a list position: 1 is found at index 1 and 4 at index 2, while a
  // value not in the table selects index 0, the full-width space.
  int kind = 0;
  for (int i = 0; i < static_cast<int>(std::size(kIndentKinds)); ++i)
    if (kIndentKinds[i] == choices.IndentKind) kind = i;
  indentKind_->setCurrentIndex(kind);
  indentCount_->setText(QString::number(choices.IndentCount));
  wrapWidth_->setText(QString::number(choices.WrapWidth));
  // Rules without a box are kept aside here, since accept builds its FixChoices from scratch and
  // would otherwise drop them.
  others_ = choices.Others;
  othersLabel_->setText(others_.empty() ? QString()
                                        : tr("另有 %1 条规则，随后进行").arg(others_.size()));
}

void CPageConfigFix::accept() {
  FixChoices choices;
  for (auto& [member, box] : boxes_) choices.*member = box->isChecked();
  choices.Find = findEdit_->text().toStdString();
  choices.ReplaceWith = replaceEdit_->text().toStdString();
  // currentIndex is -1 when nothing is selected; max turns that into 0, a valid index giving kind
  // 2.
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
