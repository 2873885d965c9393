#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velisto {
namespace {

// Where the build puts the compiled English translation among the resources.
constexpr char kEnglish[] = ":/i18n/velisto_en.qm";

bool Install(QCoreApplication& app, const QString& file, const QLocale* locale = nullptr) {
  auto* translator = new QTranslator(&app);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const bool loaded = locale ? translator->load(*locale, file, QStringLiteral("_"), folder)
                             : translator->load(file);
  if (loaded && QCoreApplication::installTranslator(translator)) return true;
  delete translator;
  return false;
}

}  // namespace

UiLanguage LanguageOf(const QLocale& locale) {
  return locale.language() == QLocale::English ? UiLanguage::English : UiLanguage::Chinese;
}

int InstallTranslations(QCoreApplication& app, const QLocale& locale) {
  if (LanguageOf(locale) == UiLanguage::English)
    return Install(app, QString::fromLatin1(kEnglish)) ? 1 : 0;
  // Qt's own texts in the window's Chinese: the locale's own kind of
  // Chinese, or simplified Chinese for any other locale.
  const QLocale chinese =
      locale.language() == QLocale::Chinese ? locale : QLocale(QLocale::Chinese, QLocale::China);
  // qtbase holds the widgets' texts; qt is the older catalog that includes it.
  for (const char* catalog : {"qtbase", "qt"})
    if (Install(app, QString::fromLatin1(catalog), &chinese)) return 1;
  return 0;
}

}  // namespace velisto
