#include "app/ConvertApp.h"

#include "app/ConvertDlg.h"
#include "app/SingleInstance.h"
#include "platform/SettingsFile.h"
#include "settings/RegistryStore.h"

namespace velisto {

int CConvertApp::Run(const std::vector<std::string>& sources) {
  // A window is open already: it takes the files, and this start ends.
  SingleInstance instance;
  if (instance.HandOver(AbsolutePaths(sources))) return 0;

  RegistryStore store(SettingsFilePath());
  store.BaseKey = kVelistoBaseKey;
  CConvertDlg dialog(store);
  if (!sources.empty()) dialog.AddSources(sources);
  instance.Listen([&dialog](const std::vector<std::string>& paths) {
    if (!paths.empty()) dialog.AddSources(paths);
    dialog.raise();
    dialog.activateWindow();
  });
  dialog.exec();
  return 0;
}

}  // namespace velisto
