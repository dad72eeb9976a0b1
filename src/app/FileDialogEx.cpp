/*
 * Runs the Build save chooser. It preselects the file type whose extension matches the current one
 * and takes the extension of the type the user picks. It then forces that extension onto the name
 * and asks before an existing file is replaced.
 */
#include "app/FileDialogEx.h"

#include "app/WindowMessages.h"
#include "builder/BuildChecks.h"
#include "platform/UserDialogs.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tandeo {

QString CFileDialogEx::Ask(const QString& initialPath)
{
    const QList<SFileFilterEntry> entries = ParseFileFilter(filter_);
    int index = 0;
    // When no type matches, the first file type stays preselected.
    for (int i = 0; i < entries.size(); ++i)
        if (FilterExtension(entries[i]).compare(extension_, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    QString path = UserDialogs().GetSaveFileName(filter_, initialPath, index);
    if (path.isEmpty())
        return {};
    // The chooser may report -1 for an unknown filter. In that case, or for a type without an
    // extension, the previous extension stays.
    if (index >= 0 && index < entries.size()) {
        const QString picked = FilterExtension(entries[index]);
        if (!picked.isEmpty())
            extension_ = picked;
    }
    // A name typed without an extension, or with another, gets the picked one.
    path = ApplyFilterExtension(path, extension_);
    if (QFileInfo::exists(path) &&
        !WindowMessages().AskOkCancel(
            QCoreApplication::translate("tandeo::CFileDialogEx", "Confirm Save As"),
            QCoreApplication::translate("tandeo::CFileDialogEx",
                                        "%1 already exists.\nDo you want to replace it?")
                .arg(QFileInfo(path).fileName())))
        return {};
    return path;
}

}  // namespace tandeo
