/*
 * Fills the window's source list from files and folders, and reads back from its entries what a
 * run needs. AddSources collects the paths already listed, then sends each book through
 * AddListedBook, which refuses duplicates and stores the path, sub-folder and problem under item
 * roles. The Listed functions read those same roles, so the shown text can differ from the bytes
 * that open the book. The remaining functions word the log line, dialog title and file filter from
 * the reader table.
 */
#include "app/SourceListItems.h"

#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QSet>
#include <QStyle>
#include <filesystem>

#include "platform/FileSystem.h"
#include "text/FileNameText.h"

namespace velisto {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kSubfolderRole = Qt::UserRole + 1;
constexpr int kProblemRole = Qt::UserRole + 2;

QString Tr(const char* text) { return QCoreApplication::translate("SourceListItems", text); }

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string String(const QVariant& value) { return value.toByteArray().toStdString(); }

// The error_code overload does not throw: a path that is missing or cannot be examined gives
// false, so AddSources treats it as a file and can list it with a reason.
bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// The paths the list holds, as their bytes.
QSet<QByteArray> ListedPaths(const QListWidget& list) {
  QSet<QByteArray> paths;
  paths.reserve(list.count());
  for (int i = 0; i < list.count(); ++i) paths.insert(list.item(i)->data(kPathRole).toByteArray());
  return paths;
}

// Adds the book unless the list holds its path already (the same bytes, as
// listed says); true when added. unreadable: why the file cannot be read as
// a book, in the user's language; when there is a reason the entry is marked
// with it (a warning icon, the reason as its tip and its accessible
// description).
bool AddListedBook(QListWidget& list, QSet<QByteArray>& listed, const FoundBook& book,
                   const QString& unreadable = {}) {
  // Only the bytes are compared, so two spellings of one file, such as /a/b and /a/./b, make two
  // entries.
  const QByteArray path = Bytes(book.Path);
  if (listed.contains(path)) return false;
  // Recorded at once, so that a path repeated within the same batch is refused too.
  listed.insert(path);
  const QString shown = QString::fromStdString(Utf8FromFileName(book.Path));
  auto* item = new QListWidgetItem(shown);
  item->setData(kPathRole, path);
  item->setData(kSubfolderRole, Bytes(book.Subfolder));
  if (!unreadable.isEmpty()) {
    item->setData(kProblemRole, unreadable);
    item->setIcon(list.style()->standardIcon(QStyle::SP_MessageBoxWarning));
    item->setToolTip(unreadable);
    // What a screen reader says of the entry beside its name.
    item->setData(Qt::AccessibleDescriptionRole, unreadable);
  }
  // The list owns the item from here on.
  list.addItem(item);
  return true;
}

}  // namespace

QString ListedProblem(const QListWidgetItem& item) { return item.data(kProblemRole).toString(); }

std::string ListedPath(const QListWidgetItem& item) {
  const QVariant path = item.data(kPathRole);
  // An entry with no stored path falls back to its text, encoded as a file name.
  return path.isValid() ? String(path) : PathBytes(item.text());
}

std::string ListedSubfolder(const QListWidgetItem& item) {
  return String(item.data(kSubfolderRole));
}

AddedSources AddSources(QListWidget& list, const std::vector<std::string>& paths,
                        const ReaderTable& readers, const CoreTexts& texts, bool onlyBooks) {
  AddedSources added;
  // Collected once for the whole batch; AddListedBook keeps the set current, so the list is not
  // walked again for each book.
  QSet<QByteArray> listed = ListedPaths(list);
  for (const std::string& path : paths) {
    if (IsFolder(path)) {
      SourceScan scan = FindBooksBelow(path, readers);
      // Books found by the scan are added without a readability check, so they carry no mark. If a
      // folder holds 3 books and 1 is already listed, Added grows by 2.
      for (const FoundBook& book : scan.Books)
        added.Added += AddListedBook(list, listed, book) ? 1 : 0;
      for (std::string& problem : scan.Problems) added.Problems.push_back(std::move(problem));
    } else if (!onlyBooks || FindReader(readers, ReaderExtension(path))) {
      // An empty answer means no problem was found, and the entry stays unmarked.
      const std::string why = UnreadableFileReason(path);
      const QString reason = why.empty() ? QString() : texts.Shown(why);
      // A duplicate is passed over silently: it counts neither as added nor as skipped, and its
      // reason is not reported again.
      if (!AddListedBook(list, listed, {path}, reason)) continue;
      ++added.Added;
      // Both values go into one arg call, which replaces the places in a single pass; with chained
      // calls, a file name containing "%2" would have the reason put inside it.
      if (!reason.isEmpty())
        added.Unreadable << Tr(QT_TRANSLATE_NOOP("SourceListItems", "无法读取 %1：%2"))
                                .arg(QString::fromStdString(Utf8FromFileName(path)), reason);
    } else {
      // Reached only when onlyBooks is set and no reader matches the extension.
      ++added.Skipped;
    }
  }
  return added;
}

QString SkippedFilesLine(int skipped, const ReaderTable& readers) {
  return Tr(QT_TRANSLATE_NOOP("SourceListItems", "跳过%1个不是%2的文件"))
      .arg(skipped)
      .arg(QString::fromStdString(ReaderNames(
          readers,
          QCoreApplication::translate("SourceListItems", "或", "between the formats' names")
              .toStdString())));
}

QString AddFilesTitle(const ReaderTable& readers) {
  return Tr(QT_TRANSLATE_NOOP("SourceListItems", "选择要加入批量处理的文件(%1)"))
      .arg(QString::fromStdString(ReaderNames(readers, ",")));
}

// Qt separates filters by ";;" and the patterns within one by spaces. Two readers with patterns P
// and Q give three filters: (P Q), then (P), then (Q). The combined one comes first.
QString BookFileFilter(const ReaderTable& readers) {
  QStringList patterns, alone;
  for (const ReaderEntry& entry : readers) {
    const QString pattern = QString::fromStdString(entry.Pattern());
    patterns << pattern;
    alone << Tr(QT_TRANSLATE_NOOP("SourceListItems", "%1 文件(%2)"))
                 .arg(QString::fromStdString(entry.Shown), pattern);
  }
  const QString all =
      Tr(QT_TRANSLATE_NOOP("SourceListItems", "%1 文件(%2)"))
          .arg(QString::fromStdString(
                   ReaderNames(readers, QCoreApplication::translate("SourceListItems", " 及 ",
                                                                    "between the formats' names")
                                            .toStdString())),
               patterns.join(QLatin1Char(' ')));
  return (QStringList{all} + alone).join(QStringLiteral(";;"));
}

std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace velisto
