/*
 * Tallies how each book of a run ended and words the closing message from the tally. Count takes
 * one report at a time and raises exactly one counter for each status it handles. RunSummaryText
 * then reads the finished tally, so the reports must be counted first: books that never started
 * are found only by subtracting the counted ones from the total.
 */
#include "app/RunSummary.h"

#include <QCoreApplication>
#include <QStringList>

namespace velisto {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("RunSummary", text); }

}  // namespace

void RunTally::Count(const BookReport& report) {
  switch (report.How) {
    case BookReport::Status::Converted:
      ++Converted;
      break;
    case BookReport::Status::Partial:
      ++Partial;
      break;
    case BookReport::Status::Failed: {
      // A failed report that carries no failure details is taken as an input failure, so it still
      // lands in a counter and Ended() stays complete.
      const FailureCause cause = report.Failure ? report.Failure->Cause : FailureCause::Input;
      ++(cause == FailureCause::Output    ? WriteFailed
         : cause == FailureCause::Missing ? Missing
                                          : ReadFailed);
      break;
    }
    case BookReport::Status::Stopped:
      ++Stopped;
      break;
    case BookReport::Status::Skipped:
      ++Skipped;
      break;
  }
}

QString RunSummaryText(const RunTally& tally, const RunOutcome& outcome,
                       const QString& folderReason) {
  // With no save folder the tally is ignored: the message is this line and the reason alone.
  if (outcome.FolderFailed)
    return Tr(QT_TRANSLATE_NOOP("RunSummary", "创建目录失败！")) + QLatin1Char('\n') + folderReason;
  QStringList lines;
  lines << (outcome.Completed
                ? Tr(QT_TRANSLATE_NOOP("RunSummary", "完成，总文件数：%1。")).arg(tally.Books)
                : Tr(QT_TRANSLATE_NOOP("RunSummary", "用户中止！总文件数：%1。")).arg(tally.Books));
  lines << Tr(QT_TRANSLATE_NOOP("RunSummary", "成功完成：%1")).arg(tally.Converted);
  // A stopped run's books that never started were stopped as well.
  const int stopped = tally.Stopped + (outcome.Completed ? 0 : tally.Books - tally.Ended());
  // The words stay untranslated here and go through Tr in the loop below. For a stopped run of 10
  // books with 6 counted, 1 of them as stopped, the last row shows 1 + (10 - 6) = 5.
  const struct {
    int Count;
    const char* Words;
  } kinds[] = {
      {tally.Partial, QT_TRANSLATE_NOOP("RunSummary", "不完整（只有完整的章节）：%1")},
      {tally.WriteFailed, QT_TRANSLATE_NOOP("RunSummary", "写入失败：%1")},
      {tally.ReadFailed, QT_TRANSLATE_NOOP("RunSummary", "格式不支持、已损坏或为图片集：%1")},
      {tally.Missing, QT_TRANSLATE_NOOP("RunSummary", "找不到文件：%1")},
      {tally.Skipped, QT_TRANSLATE_NOOP("RunSummary", "已转换过，跳过：%1")},
      {stopped, QT_TRANSLATE_NOOP("RunSummary", "中止，未转换：%1")},
  };
  for (const auto& kind : kinds)
    if (kind.Count > 0) lines << Tr(kind.Words).arg(kind.Count);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace velisto
