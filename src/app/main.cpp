// velisto: the desktop program.
#include <signal.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/AppIcon.h"
#include "app/ConvertApp.h"
#include "app/Translations.h"
#include "formats/StandardFormats.h"

#ifndef VELISTO_VERSION
#define VELISTO_VERSION "0"
#endif

namespace {

// The formats from the reader table: "UMD and JAR e-books", "every .umd and .jar file".
std::string Usage() {
  const velisto::ReaderTable readers = velisto::StandardReaders();
  std::string extensions;
  for (const velisto::ReaderEntry& reader : readers)
    extensions += (extensions.empty() ? "" : " and ") + reader.Extension;
  return "Usage: velisto [FILE|FOLDER]...\n"
         "Opens the converter window, with the given " +
         velisto::ReaderNames(readers, " and ") +
         " e-books in its list;\n"
         "a FOLDER gives every " +
         extensions +
         " file below it. When the window is open\n"
         "already, the files go into its list.\n"
         "\n"
         "      --help     shows this help\n"
         "      --version  shows the version\n";
}

// --help and --version are answered before Qt starts, so that they work
// without a display.
bool AnsweredOnConsole(int argc, char** argv) {
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(Usage().c_str(), stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("velisto %s\n", VELISTO_VERSION);
      return true;
    }
  }
  return false;
}

// The files and folders to put in the list: every argument but the options
// answered above, as the file system's bytes.
std::vector<std::string> Sources(int argc, char** argv) {
  std::vector<std::string> sources;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    if (options && std::strcmp(argv[i], "--") == 0) {
      options = false;
      continue;
    }
    sources.emplace_back(argv[i]);
  }
  return sources;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredOnConsole(argc, argv)) return 0;
  // A file that grows past the user's size limit is a failed write, not the
  // end of the program.
  signal(SIGXFSZ, SIG_IGN);
  // Qt takes its own options (-platform, -style …) out of argv here.
  QApplication app(argc, argv);
  velisto::InstallTranslations(app);
  QApplication::setApplicationName(QStringLiteral("Velisto"));
  // Lets Wayland desktops match the window to io.github.velisto.velisto.desktop
  // and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velisto.velisto"));
  QApplication::setWindowIcon(velisto::AppIcon());
  velisto::CConvertApp program;
  return program.Run(Sources(argc, argv));
}
