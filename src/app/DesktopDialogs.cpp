/*
 * Puts the platform message and dialog seams onto Qt's standard message boxes, file choosers,
 * colour and font pickers and desktop URL opening, each parented to the owning widget held in a
 * QPointer. Both file choosers turn the "label|patterns|..." filter string into Qt name filters
 * through QtNameFilters. The save chooser also reports back, by index into that same list, which
 * filter the user picked.
 */
#include "app/DesktopDialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QUrl>

namespace tandeo {

void CMessageBoxes::Show(const QString& text, EMessageKind kind)
{
    // Messages are written with Windows line ends; a box shows one break.
    QString shown = text;
    shown.replace("\r\n", "\n");
    const QString caption = QStringLiteral("Tandeo");
    switch (kind) {
    case EMessageKind::Information: QMessageBox::information(owner_, caption, shown); break;
    case EMessageKind::Warning: QMessageBox::warning(owner_, caption, shown); break;
    case EMessageKind::Error: QMessageBox::critical(owner_, caption, shown); break;
    }
}

bool CMessageBoxes::AskOkCancel(const QString& caption, const QString& text)
{
    QString shown = text;
    // Line ends are folded as in Show. Cancel is the default button, and any answer but Ok,
    // including closing the box, gives false.
    shown.replace("\r\n", "\n");
    return QMessageBox::question(owner_, caption, shown, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

CUserMessages::ESaveAnswer CMessageBoxes::AskSaveDiscardCancel(const QString& text)
{
    // Save is the default button. Any answer other than Save or Discard, such as closing the box,
    // counts as Cancel.
    switch (QMessageBox::question(owner_, QStringLiteral("Tandeo"), text,
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                  QMessageBox::Save)) {
    case QMessageBox::Save: return ESaveAnswer::Save;
    case QMessageBox::Discard: return ESaveAnswer::Discard;
    default: return ESaveAnswer::Cancel;
    }
}

QStringList QtNameFilters(const QString& filter)
{
    QStringList filters;
    for (const SFileFilterEntry& entry : ParseFileFilter(filter)) {
        // Qt reads the patterns from the parentheses of the label.
        QString label = entry.label;
        // For example, the label "Subtitles (*.sup)" with the patterns *.sup and *.pes becomes
        // "Subtitles (*.sup *.pes)": everything from the first parenthesis on is dropped and
        // rebuilt from the patterns.
        const qsizetype open = label.indexOf('(');
        if (open >= 0)
            label.truncate(open);
        filters << QString("%1 (%2)").arg(label.trimmed(), entry.patterns.join(' '));
    }
    return filters;
}

QString CDesktopDialogs::GetOpenFileName(const QString& filter, const QString& initialPath,
                                         const QString& title)
{
    QFileDialog dialog(owner_, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(QtNameFilters(filter));
    if (!initialPath.isEmpty())
        dialog.selectFile(initialPath);
    // Cancelling, or accepting with no file chosen, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString CDesktopDialogs::GetSaveFileName(const QString& filter, const QString& initialPath,
                                         int& filterIndex)
{
    QFileDialog dialog(owner_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller asks about overwriting once it knows the final name.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtNameFilters(filter);
    dialog.setNameFilters(filters);
    // An index outside the list leaves Qt's own first filter selected.
    if (filterIndex >= 0 && filterIndex < filters.size())
        dialog.selectNameFilter(filters[filterIndex]);
    if (!initialPath.isEmpty())
        dialog.selectFile(initialPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // filterIndex is written only when the dialog is accepted; indexOf gives -1 if the chosen
    // filter text is not one of the built ones.
    filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    return dialog.selectedFiles().front();
}

bool CDesktopDialogs::PickColour(QRgb& colour)
{
    const QColor picked = QColorDialog::getColor(QColor::fromRgb(colour), owner_);
    // An invalid colour means the picker was cancelled, and `colour` is left as it was.
    if (!picked.isValid())
        return false;
    // rgb() gives the colour fully opaque.
    colour = picked.rgb();
    return true;
}

bool CDesktopDialogs::PickFont(QFont& font)
{
    bool ok = false;
    const QFont picked = QFontDialog::getFont(&ok, font, owner_);
    // On cancel `font` is left as it was.
    if (ok)
        font = picked;
    return ok;
}

void CDesktopDialogs::OpenUrl(const QString& url)
{
    // The result of openUrl is dropped, so a URL that fails to open is not reported.
    QDesktopServices::openUrl(QUrl(url));
}

}  // namespace tandeo
