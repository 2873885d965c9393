#pragma once

#include <QLocale>

class QCoreApplication;

namespace velisto {

// Installs Qt's own translations for locale (file dialogs, standard buttons:
// "打开", "取消" rather than "Open", "Cancel") from where Qt keeps them, when
// they are installed. The program's own texts are Chinese already. Returns
// how many catalogs were installed.
int InstallQtTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

}  // namespace velisto
