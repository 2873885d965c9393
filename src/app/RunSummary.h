#pragma once

#include <QString>

#include "convert/BookReport.h"
#include "convert/RunEvents.h"

namespace velisto {

// How the books of one run ended, counted as the window learns of them.
struct RunTally {
  int Books = 0;  // the sources the run started with
  int Converted = 0;
  int Partial = 0;      // damaged, written with their whole chapters
  int WriteFailed = 0;  // the output could not be written
  int ReadFailed = 0;   // unsupported, damaged beyond use, a picture book refused
  int Missing = 0;      // the file was not there
  int Stopped = 0;      // stopped while converted
  int Skipped = 0;      // their output exists

  void Count(const BookReport& report);
  int Ended() const {
    return Converted + Partial + WriteFailed + ReadFailed + Missing + Stopped + Skipped;
  }
};

// The words the window shows when a run has ended: the save folder that
// could not be made, or the books by how they ended, each kind with its own
// words (a stopped run counts the books it never started as stopped).
// folderReason: why the save folder could not be made, in the user's
// language.
QString RunSummaryText(const RunTally& tally, const RunOutcome& outcome,
                       const QString& folderReason);

}  // namespace velisto
