#include "app/ConvertApp.h"

#include "app/ConvertDlg.h"
#include "platform/SettingsFile.h"
#include "settings/RegistryStore.h"

namespace velisto {

int CConvertApp::Run() {
  RegistryStore store(SettingsFilePath());
  store.BaseKey = kVelistoBaseKey;
  CConvertDlg dialog(store);
  dialog.exec();
  return 0;
}

}  // namespace velisto
