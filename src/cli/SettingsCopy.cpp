/*
 * Builds a private settings file in a temporary directory from the user's settings or a given
 * file, points the settings store at it, and writes Section/Key=Value overrides into it. Prepare
 * must succeed before the overrides apply; the destructor points the store away again.
 */
#include "SettingsCopy.h"

#include "platform/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <ostream>

namespace tandeo {

// Runs before the member Dir is destroyed, so the store stops using the copy before its temporary
// directory is removed.
CSettingsCopy::~CSettingsCopy()
{
    SetSettingsFilePath(QString());
}

bool IsSettingOverride(const QString& set)
{
    const qsizetype slash = set.indexOf('/');
    // Needs a non-empty section before the slash and a non-empty key before '='; the value may be
    // empty. "Page/Width=5" passes, while "Page/=5" and "/Width=5" fail.
    return slash > 0 && set.indexOf('=', slash) > slash + 1;
}

bool CSettingsCopy::Prepare(const QString& settingsFile, const QStringList& sets, std::ostream& err,
                            const char* command)
{
    if (!Dir.isValid()) {
        err << "tandeo " << command << ": no room for a temporary settings file\n";
        return false;
    }
    QString from = settingsFile;
    if (from.isEmpty()) {
        from =
            QSettings(QSettings::IniFormat, QSettings::UserScope, "Korvane", "Tandeo").fileName();
    } else if (!QFileInfo(from).isFile()) {
        err << "tandeo " << command << ": " << from.toStdString() << ": no such settings file\n";
        return false;
    }
    const QString copy = Dir.filePath("Tandeo.ini");
    // When the user has no settings file yet, nothing is copied, but the copy path is still set
    // below.
    if (QFileInfo(from).isFile() && !QFile::copy(from, copy)) {
        err << "tandeo " << command << ": cannot read the settings " << from.toStdString() << "\n";
        return false;
    }
    SetSettingsFilePath(copy);
    Apply(sets);
    return true;
}

void CSettingsCopy::Apply(const QStringList& sets)
{
    for (const QString& set : sets) {
        const qsizetype slash = set.indexOf('/');
        const qsizetype equals = set.indexOf('=', slash);
        WriteSettingString(set.left(slash), set.mid(slash + 1, equals - slash - 1),
                           set.mid(equals + 1));
    }
}

}  // namespace tandeo
