#include "app/QtRunView.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QMetaObject>
#include <QProgressBar>
#include <QThread>
#include <QWidget>
#include <algorithm>

#include "app/SourceListItems.h"
#include "text/CodePages.h"

namespace velisto {
namespace {

QString FromAnsi(const std::string& text) { return QString::fromStdString(Utf8FromAnsi(text)); }

// A 16-bit bar of the given range; Qt turns a 0..0 bar into a busy indicator,
// which the run never means, so such a bar is shown empty instead.
void SetRange(QProgressBar* bar, int& range, int n) {
  range = ProgressRange16(n);
  bar->setRange(0, std::max(range, 1));
}

// Positions outside the range are pinned to its ends, as a native bar does;
// Qt would ignore them.
void SetPos(QProgressBar* bar, int range, int p) { bar->setValue(std::clamp(p, 0, range)); }

}  // namespace

QtRunView::QtRunView(QWidget* owner, RunWidgets widgets, MessageBox showMessage)
    : owner_(owner), widgets_(widgets), showMessage_(std::move(showMessage)) {}

void QtRunView::Detach() { detached_ = true; }

void QtRunView::OnWindowThread(const std::function<void()>& call) {
  if (QThread::currentThread() == owner_->thread()) {
    if (!detached_) call();
    return;
  }
  // Counted before the detach test, so whoever detaches either sees this
  // call pending or makes it skip the window.
  ++pending_;
  if (!detached_) {
    QMetaObject::invokeMethod(
        owner_, [this, &call] { if (!detached_) call(); }, Qt::BlockingQueuedConnection);
  }
  --pending_;
}

void QtRunView::TakeSources() {
  sources_.clear();
  for (int i = 0; i < widgets_.Sources->count(); ++i) {
    const QListWidgetItem& item = *widgets_.Sources->item(i);
    sources_.push_back({ListedPath(item), ListedSubfolder(item)});
  }
}

int QtRunView::SourceCount() { return detached_ ? 0 : static_cast<int>(sources_.size()); }

std::string QtRunView::SourcePath(int i) {
  return i >= 0 && i < SourceCount() ? sources_[static_cast<size_t>(i)].Path : std::string();
}

std::string QtRunView::SourceSubfolder(int i) {
  return i >= 0 && i < SourceCount() ? sources_[static_cast<size_t>(i)].Subfolder
                                     : std::string();
}

void QtRunView::ClearLog() {
  OnWindowThread([&] { widgets_.Log->clear(); });
}

void QtRunView::AddLogLine(const std::string& text) {
  OnWindowThread([&] {
    widgets_.Log->addItem(FromAnsi(text));
    widgets_.Log->scrollToBottom();
  });
}

void QtRunView::SetOverallRange(int n) {
  OnWindowThread([&] { SetRange(widgets_.OverallBar, overallRange_, n); });
}

void QtRunView::SetOverallPos(int p) {
  OnWindowThread([&] { SetPos(widgets_.OverallBar, overallRange_, p); });
}

void QtRunView::SetFileRange(int n) {
  OnWindowThread([&] { SetRange(widgets_.FileBar, fileRange_, n); });
}

void QtRunView::SetFilePos(int p) {
  OnWindowThread([&] { SetPos(widgets_.FileBar, fileRange_, p); });
}

void QtRunView::ShowMessage(const std::string& text) {
  OnWindowThread([&] { showMessage_(FromAnsi(text)); });
}

void QtRunView::ReportProblem(const std::string& path, const std::string& text) {
  OnWindowThread([&] {
    QListWidgetItem* line = widgets_.Log->item(widgets_.Log->count() - 1);
    if (!line) return;
    const QString problem = QString::fromStdString(path.empty() ? text : path + ": " + text);
    const QString tip = line->toolTip();
    line->setToolTip(tip.isEmpty() ? problem : tip + "\n" + problem);
  });
}

void QtRunView::BookEnded(int, const BookReport& report) {
  if (report.How != BookReport::Status::Converted) return;
  OnWindowThread([&] { SetPos(widgets_.FileBar, fileRange_, fileRange_); });
}

void QtRunView::SetButtonState(RunButton button, bool enabled, bool visible) {
  OnWindowThread([&] {
    QAbstractButton* target = button == RunButton::Run ? widgets_.RunButton : widgets_.StopButton;
    target->setEnabled(enabled);
    target->setVisible(visible);
    // Hiding 运行 moved the focus on; it comes back with it, so that Enter
    // starts the next run rather than pressing what the focus fell on.
    if (button == RunButton::Run && enabled && visible) target->setFocus(Qt::OtherFocusReason);
  });
}

}  // namespace velisto
