#include "FontInstall.h"

#include "platform/FontFamilies.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

namespace tandeo {

bool InstallFontFromMemory(const QByteArray& data, QStringList& families)
{
    families.clear();
    // The font database lives in the GUI application; asking it for anything
    // without one is not safe.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    if (data.isEmpty())
        return false;
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return false;
    families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        QFontDatabase::removeApplicationFont(id);
        return false;
    }
    // A name that was replaced before may now be installed.
    ForgetResolvedFonts();
    return true;
}

}  // namespace tandeo
