/*
 * Runs the main dialog modally over a settings store that outlives it.
 */
#include "app/ConvertApp.h"

#include "app/ConvertDlg.h"
#include "platform/SettingsFile.h"
#include "settings/RegistryStore.h"

namespace velisto {

int CConvertApp::Run(const std::vector<std::string>& sources) {
  RegistryStore store(SettingsFilePath());
  // Needed before the dialog, whose constructor already reads under this key.
  store.BaseKey = kVelistoBaseKey;
  CConvertDlg dialog(store);
  if (!sources.empty()) dialog.AddSources(sources);
  dialog.exec();
  return 0;
}

}  // namespace velisto
