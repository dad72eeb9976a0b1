#pragma once
// The window's language: Tandeo's own translation and Qt's (for the
// buttons of its dialogs), chosen by a locale. English needs none.

#include <QLocale>

class QCoreApplication;

namespace tandeo {

// Installs the translations for `locale` into `application`, replacing
// any installed before; true when Tandeo's own translation was found.
// An English locale installs nothing and gives false.
bool InstallTranslations(QCoreApplication* application, const QLocale& locale);

}  // namespace tandeo
