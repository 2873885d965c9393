// velisto: the desktop program.
#include <signal.h>

#include <QApplication>

#include "app/AppIcon.h"
#include "app/ConvertApp.h"

int main(int argc, char** argv) {
  // A file that grows past the user's size limit is a failed write, not the
  // end of the program.
  signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velisto"));
  // Lets Wayland desktops match the window to velisto.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("velisto"));
  QApplication::setWindowIcon(velisto::AppIcon());
  velisto::CConvertApp program;
  return program.Run();
}
