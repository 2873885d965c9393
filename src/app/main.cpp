// velisto: the desktop program.
#include <QApplication>

#include "app/AppIcon.h"
#include "app/ConvertApp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velisto"));
  // Lets Wayland desktops match the window to velisto.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("velisto"));
  QApplication::setWindowIcon(velisto::AppIcon());
  velisto::CConvertApp program;
  return program.Run();
}
