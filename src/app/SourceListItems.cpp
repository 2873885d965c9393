#include "app/SourceListItems.h"

#include <QFile>
#include <QListWidget>
#include <filesystem>

#include "text/FileNameText.h"

namespace velisto {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kSubfolderRole = Qt::UserRole + 1;

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string String(const QVariant& value) { return value.toByteArray().toStdString(); }

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

bool AddListedBook(QListWidget& list, const FoundBook& book) {
  const QByteArray path = Bytes(book.Path);
  for (int i = 0; i < list.count(); ++i) {
    if (list.item(i)->data(kPathRole).toByteArray() == path) return false;
  }
  auto* item = new QListWidgetItem(QString::fromStdString(Utf8FromFileName(book.Path)));
  item->setData(kPathRole, path);
  item->setData(kSubfolderRole, Bytes(book.Subfolder));
  list.addItem(item);
  return true;
}

std::string ListedPath(const QListWidgetItem& item) {
  const QVariant path = item.data(kPathRole);
  return path.isValid() ? String(path) : PathBytes(item.text());
}

std::string ListedSubfolder(const QListWidgetItem& item) {
  return String(item.data(kSubfolderRole));
}

AddedSources AddSources(QListWidget& list, const std::vector<std::string>& paths,
                        const ReaderTable& readers, bool onlyBooks) {
  AddedSources added;
  for (const std::string& path : paths) {
    if (IsFolder(path)) {
      SourceScan scan = FindBooksBelow(path, readers);
      for (const FoundBook& book : scan.Books) added.Added += AddListedBook(list, book) ? 1 : 0;
      for (std::string& problem : scan.Problems) added.Problems.push_back(std::move(problem));
    } else if (!onlyBooks || FindReader(readers, ReaderExtension(path))) {
      added.Added += AddListedBook(list, {path}) ? 1 : 0;
    } else {
      ++added.Skipped;
    }
  }
  return added;
}

QString SkippedFilesLine(int skipped, const ReaderTable& readers) {
  return QStringLiteral("跳过%1个不是%2的文件")
      .arg(skipped)
      .arg(QString::fromStdString(ReaderNames(readers, "或")));
}

QString AddFilesTitle(const ReaderTable& readers) {
  return QStringLiteral("选择要加入批量处理的文件(%1)")
      .arg(QString::fromStdString(ReaderNames(readers, ",")));
}

QString AddFolderTitle(const ReaderTable& readers) {
  return QStringLiteral("选择要加入批量处理的文件夹（其下所有%1）")
      .arg(QString::fromStdString(ReaderNames(readers, "、")));
}

QString BookFileFilter(const ReaderTable& readers) {
  QStringList patterns, alone;
  for (const ReaderEntry& entry : readers) {
    const QString pattern = QString::fromStdString(entry.Pattern());
    patterns << pattern;
    alone << QStringLiteral("%1 文件(%2)").arg(QString::fromStdString(entry.Shown), pattern);
  }
  const QString all = QStringLiteral("%1 文件(%2)")
                          .arg(QString::fromStdString(ReaderNames(readers, " 及 ")),
                               patterns.join(QLatin1Char(' ')));
  return (QStringList{all} + alone).join(QStringLiteral(";;"));
}

std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace velisto
