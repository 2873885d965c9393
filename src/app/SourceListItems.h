#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "app/CoreTexts.h"
#include "convert/SourceScan.h"
#include "reader/ReaderTable.h"

class QListWidget;
class QListWidgetItem;

namespace velisto {

// The entries of the window's source list. Each shows its path as text (a
// name in GBK bytes decoded as the command line decodes it) and keeps the
// path's own bytes, by which the book is opened, and the sub-folder of the
// save folder its output goes to (for a book found below an added folder).

// Why the entry's file could not be read when it was added; empty when it could.
QString ListedProblem(const QListWidgetItem& item);
std::string ListedPath(const QListWidgetItem& item);
std::string ListedSubfolder(const QListWidgetItem& item);

// What adding a batch of files and folders did.
struct AddedSources {
  int Added = 0;
  int Skipped = 0;                    // files of a kind no reader knows
  std::vector<std::string> Problems;  // folders that could not be read (UTF-8 lines)
  QStringList Unreadable;             // files added that are missing or cannot be read, for the log
};

// Adds paths (the file system's bytes) to the list: a folder stands for every
// book below it, found by the command line's scan, with its sub-folders
// mirrored below the save folder; a file is added when a reader knows its
// extension, or when onlyBooks is false. A file that is missing or cannot
// be read is listed all the same (the run says why it fails), marked with
// the reason, worded by texts.
AddedSources AddSources(QListWidget& list, const std::vector<std::string>& paths,
                        const ReaderTable& readers, const CoreTexts& texts, bool onlyBooks = true);

// The log line that tells how many files were skipped, as no reader takes them.
QString SkippedFilesLine(int skipped, const ReaderTable& readers);

// The title of the dialog that adds files, naming the formats.
QString AddFilesTitle(const ReaderTable& readers);

// The file dialog's filter: every book at once, then each format alone.
QString BookFileFilter(const ReaderTable& readers);

// A path Qt gives (a dialog's answer, a dropped file) as the file system's
// bytes.
std::string PathBytes(const QString& path);

}  // namespace velisto
