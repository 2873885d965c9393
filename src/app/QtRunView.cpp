#include "app/QtRunView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QListWidget>
#include <QMetaObject>
#include <QProgressBar>
#include <algorithm>

#include "app/SourceListItems.h"
#include "platform/PathNames.h"
#include "text/FileNameText.h"

namespace velisto {
namespace {

// Marks the log's reason lines, which stand below the line of their book.
constexpr int kReasonRole = Qt::UserRole + 1;
const QString kReasonIndent = QStringLiteral("    ");

// The bars are 16-bit, as the program's always were: a range keeps its low
// 16 bits. Qt turns a 0..0 bar into a busy indicator, which the run never
// means, so such a bar is shown empty instead.
void SetRange(QProgressBar* bar, int& range, int n) {
  range = n & 0xFFFF;
  bar->setRange(0, std::max(range, 1));
}

// Positions outside the range are pinned to its ends, as a native bar does;
// Qt would ignore them.
void SetPos(QProgressBar* bar, int range, int p) { bar->setValue(std::clamp(p, 0, range)); }

void SetButton(QAbstractButton* button, bool enabled, bool visible) {
  button->setEnabled(enabled);
  button->setVisible(visible);
}

}  // namespace

QtRunView::QtRunView(RunWidgets widgets, MessageBox showMessage, CoreTexts texts,
                     std::function<void()> ended)
    : widgets_(widgets),
      showMessage_(std::move(showMessage)),
      texts_(std::move(texts)),
      ended_(std::move(ended)) {}

void QtRunView::Post(std::function<void()> show) {
  QMetaObject::invokeMethod(&receiver_, std::move(show), Qt::QueuedConnection);
}

BookList QtRunView::TakeSources() {
  sources_ = {};
  for (int i = 0; i < widgets_.Sources->count(); ++i) {
    const QListWidgetItem& item = *widgets_.Sources->item(i);
    sources_.Add(ListedPath(item), ListedSubfolder(item));
  }
  return sources_;
}

void QtRunView::ShowStarting() {
  SetButton(widgets_.RunButton, false, false);
  SetButton(widgets_.StopButton, false, true);
  stopping_ = false;
  endShown_ = false;
}

void QtRunView::ShowStopping() {
  SetButton(widgets_.StopButton, false, false);
  SetButton(widgets_.RunButton, false, true);
  stopping_ = true;
}

void QtRunView::ShowIdle() {
  SetButton(widgets_.StopButton, false, false);
  SetButton(widgets_.RunButton, true, true);
  // Hiding 运行 moved the focus on; it comes back with it, so that Enter
  // starts the next run rather than pressing what the focus fell on.
  widgets_.RunButton->setFocus(Qt::OtherFocusReason);
}

void QtRunView::RunStarted(int books) {
  Post([this, books] {
    // A stop pressed before the run began leaves 停止 as it made it.
    if (!stopping_) SetButton(widgets_.StopButton, true, true);
    SetRange(widgets_.OverallBar, overallRange_, books);
    SetPos(widgets_.OverallBar, overallRange_, 0);
    widgets_.Log->clear();
    tally_ = RunTally{books};
  });
}

// Once for all the lines shown before the window next turns to its events:
// a scroll lays the whole list out again, and a batch of many books would
// otherwise do that for every line.
void QtRunView::ScrollLogSoon() {
  if (scrollPending_) return;
  scrollPending_ = true;
  Post([this] {
    scrollPending_ = false;
    widgets_.Log->scrollToBottom();
  });
}

void QtRunView::LogLine(const std::string& text) {
  Post([this, text] {
    widgets_.Log->addItem(texts_.Shown(text));
    ScrollLogSoon();
  });
}

void QtRunView::Problem(const std::string& path, const std::string& text) {
  Post([this, path, text] {
    const QString reason = texts_.Shown(text);
    // The book's own line, above the reasons already shown below it.
    QListWidgetItem* line = nullptr;
    for (int i = widgets_.Log->count() - 1; i >= 0 && !line; --i)
      if (!widgets_.Log->item(i)->data(kReasonRole).toBool()) line = widgets_.Log->item(i);
    if (line && !path.empty()) {
      const QString tip = line->toolTip();
      const QString problem = QString::fromStdString(Utf8FromFileName(path)) + ": " + reason;
      line->setToolTip(tip.isEmpty() ? problem : tip + "\n" + problem);
    }
    auto* below = new QListWidgetItem(kReasonIndent + reason);
    below->setData(kReasonRole, true);
    below->setToolTip(reason);
    widgets_.Log->addItem(below);
    ScrollLogSoon();
  });
}

void QtRunView::FileRange(int chapters) {
  Post([this, chapters] { SetRange(widgets_.FileBar, fileRange_, chapters); });
}

void QtRunView::FilePos(int chapter) {
  Post([this, chapter] { SetPos(widgets_.FileBar, fileRange_, chapter); });
}

void QtRunView::OverallPos(int books) {
  Post([this, books] { SetPos(widgets_.OverallBar, overallRange_, books); });
}

void QtRunView::BookEnded(int i, const BookReport& report) {
  Post([this, i, report] {
    tally_.Count(report);
    if (report.How == BookReport::Status::Converted)
      SetPos(widgets_.FileBar, fileRange_, fileRange_);
    if (report.How != BookReport::Status::Skipped || i >= static_cast<int>(sources_.Size())) return;
    const auto name = [](const std::string& path) {
      return QString::fromStdString(Utf8FromFileName(FileNameOf(path)));
    };
    widgets_.Log->addItem(QCoreApplication::translate("QtRunView", "跳过 %1：已有转换结果 %2")
                              .arg(name(sources_.PathAt(i)), name(report.Output)));
    ScrollLogSoon();
  });
}

void QtRunView::RunEnded(const RunOutcome& outcome, const std::string&) {
  Post([this, outcome] {
    showMessage_(RunSummaryText(tally_, outcome, texts_.Shown(outcome.FolderReason)));
    ShowIdle();
    endShown_ = true;
    if (ended_) ended_();
  });
}

}  // namespace velisto
