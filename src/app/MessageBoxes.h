#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace velisto {

// The program's message boxes: titled "Velisto" and never narrower than
// their title needs beside a window manager's buttons.

// Shows text with an OK button and waits for it.
void ShowMessage(QWidget* owner, const QString& text);
// Asks whether to stop the run that is going and quit; true for yes. No,
// the default, leaves the run going.
bool AskStopAndQuit(QWidget* owner);
// Makes box at least as wide as its title needs.
void FitTitle(QMessageBox& box);

}  // namespace velisto
