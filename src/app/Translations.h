#pragma once

#include <QLocale>

class QCoreApplication;

namespace velisto {

// The languages the program speaks. Its texts are written in Chinese;
// English is a translation, compiled from data/translations/velisto_en.ts
// when the program is built.
enum class UiLanguage { Chinese, English };

// English for an English locale; Chinese for any other, C and POSIX included.
UiLanguage LanguageOf(const QLocale& locale);

// Installs the program's translation for the locale's language and Qt's own
// (file dialogs, standard buttons) in the same language, when Qt's are
// installed: a Chinese window never shows "Open" or "Cancel". Returns how
// many catalogs were installed.
int InstallTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

}  // namespace velisto
