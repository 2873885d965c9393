#include "app/QtRunView.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QMetaObject>
#include <QProgressBar>
#include <algorithm>

#include "app/SourceListItems.h"

namespace velisto {
namespace {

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

QtRunView::QtRunView(RunWidgets widgets, MessageBox showMessage)
    : widgets_(widgets), showMessage_(std::move(showMessage)) {}

void QtRunView::Post(std::function<void()> show) {
  QMetaObject::invokeMethod(&receiver_, std::move(show), Qt::QueuedConnection);
}

std::vector<FoundBook> QtRunView::TakeSources() const {
  std::vector<FoundBook> sources;
  for (int i = 0; i < widgets_.Sources->count(); ++i) {
    const QListWidgetItem& item = *widgets_.Sources->item(i);
    sources.push_back({ListedPath(item), ListedSubfolder(item)});
  }
  return sources;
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
  });
}

void QtRunView::LogLine(const std::string& text) {
  Post([this, line = QString::fromStdString(text)] {
    widgets_.Log->addItem(line);
    widgets_.Log->scrollToBottom();
  });
}

void QtRunView::Problem(const std::string& path, const std::string& text) {
  Post([this, problem = QString::fromStdString(path.empty() ? text : path + ": " + text)] {
    QListWidgetItem* line = widgets_.Log->item(widgets_.Log->count() - 1);
    if (!line) return;
    const QString tip = line->toolTip();
    line->setToolTip(tip.isEmpty() ? problem : tip + "\n" + problem);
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

void QtRunView::BookEnded(int, const BookReport& report) {
  if (report.How != BookReport::Status::Converted) return;
  Post([this] { SetPos(widgets_.FileBar, fileRange_, fileRange_); });
}

void QtRunView::RunEnded(const RunOutcome&, const std::string& words) {
  Post([this, text = QString::fromStdString(words)] {
    showMessage_(text);
    ShowIdle();
    endShown_ = true;
  });
}

}  // namespace velisto
