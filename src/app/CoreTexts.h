#pragma once

#include <QRegularExpression>
#include <QString>
#include <string>
#include <vector>

#include "reader/ReaderTable.h"
#include "writer/OutputFormats.h"

namespace velisto {

// The texts the core hands the window in its own words, shown in the user's
// language: why a book failed and what troubled it (English), the run's log
// lines (Chinese). A text is matched
// against a table of the core's phrasings, whose parts (a path, the system's
// error text) are taken over, each translated in turn when it is a phrasing
// of its own; a text of no phrasing shows as it came.
class CoreTexts {
 public:
  // readers and formats: the run's, which some phrasings name.
  CoreTexts(const ReaderTable& readers, OutputFormatTable formats);

  QString Shown(const std::string& utf8) const;

 private:
  // A phrasing of the core's: its words with %1, %2 … where parts of its own
  // stand, and the words shown for it (translated from the Chinese). Parts
  // named in Translated are looked up as phrasings in turn (the system's
  // error texts, a damage's notes); the others (paths, names) stay as they
  // came. A phrasing without parts may take one text of the window's (Extra)
  // as its %1.
  struct Phrase {
    QRegularExpression Pattern;
    const char* Shown;
    unsigned Translated = 0;  // bit k: part k+1
    QString Extra{};
    bool OnlyInside = false;
  };

  QString Translate(const QString& text, int depth) const;

  std::vector<Phrase> phrases_;
};

}  // namespace velisto
