/*
 * Keeps at most one own and one Qt translator installed. Each is held in a function-local static
 * that outlives every call, and each new call removes the earlier pair first.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace tandeo {

namespace {

// Owned here for the life of the process; the application only points at
// them.
std::unique_ptr<QTranslator>& OwnTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

std::unique_ptr<QTranslator>& QtTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// The translator is taken out of the application before it is freed, so the application never
// holds a freed pointer.
void Remove(QCoreApplication* application, std::unique_ptr<QTranslator>& translator)
{
    if (!translator)
        return;
    application->removeTranslator(translator.get());
    translator.reset();
}

}  // namespace

bool InstallTranslations(QCoreApplication* application, const QLocale& locale)
{
    Remove(application, OwnTranslator());
    Remove(application, QtTranslator());
    // English and the C locale end with no translator installed, because the old ones were removed
    // above.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return false;
    // The compiled catalogues are built into the program (":/i18n").
    auto own = std::make_unique<QTranslator>();
    const bool found =
        own->load(locale, QStringLiteral("tandeo"), QStringLiteral("_"), QStringLiteral(":/i18n"));
    if (found) {
        application->installTranslator(own.get());
        OwnTranslator() = std::move(own);
    }
    // Qt's catalogue is tried even when Tandeo's own is missing; the result reports only Tandeo's
    // own.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        application->installTranslator(qt.get());
        QtTranslator() = std::move(qt);
    }
    return found;
}

}  // namespace tandeo
