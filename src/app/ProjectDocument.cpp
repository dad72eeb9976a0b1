/*
 * Keeps the project behind both pages. Collect gathers the toolbar's video settings and each
 * page's style, source path and lines into an SProject. WriteTo saves that and marks both page
 * histories clean; OpenFile reads one back. HasUnsavedChanges combines the histories with the
 * changed_ flag, and MaybeSave asks the user before unsaved work is lost. StateChanged is emitted
 * after every successful save or open, and after MarkChanged.
 */
#include "app/ProjectDocument.h"

#include "app/FileDialogEx.h"
#include "app/MainFrame.h"
#include "app/SupListView.h"
#include "app/SupPropertyView.h"
#include "app/SupView.h"
#include "app/TandeoApp.h"
#include "app/TandeoView.h"
#include "app/WindowMessages.h"
#include "builder/ProjectFile.h"
#include "platform/MessageTexts.h"
#include "platform/UserDialogs.h"
#include "source/ScriptExport.h"
#include "source/TextSub.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QUndoStack>

#include <array>

namespace tandeo {

namespace {

// The page that holds project page `index` (0 top/left, 1 bottom/right).
CSupView* PageOf(CTandeoView* view, int index)
{
    // Any index other than 0 gives the bottom/right page.
    return index == 0 ? view->TopLeft() : view->BottomRight();
}

}  // namespace

CProjectDocument::CProjectDocument(CTandeoApp* app) : app_(app) {}

bool CProjectDocument::HasUnsavedChanges() const
{
    CTandeoView* view = app_->View();
    if (!view)
        return false;
    for (int tab = 0; tab < 2; ++tab)
        if (!view->Page(tab)->history->isClean())
            return true;
    // The changed_ flag only counts once the project has a file: before the first save, a
    // MarkChanged with clean histories still answers false.
    return changed_ && !path_.isEmpty();
}

void CProjectDocument::MarkChanged()
{
    changed_ = true;
    emit StateChanged();
}

SProject CProjectDocument::Collect() const
{
    SProject project;
    project.videoSizeIndex = app_->videoSizeIndex;
    project.frameRateIndex = app_->frameRateIndex;
    project.matrix = app_->colourMatrix;
    CTandeoView* view = app_->View();
    // Without a view, the returned project holds only the video size, frame rate and matrix, and
    // both pages keep their default values.
    for (int index = 0; index < 2 && view; ++index) {
        const CSupView* page = PageOf(view, index);
        SProjectPage& kept = project.pages[static_cast<std::size_t>(index)];
        kept.style = page->grid->style;
        // A page without a source keeps only its style; its sourcePath and lines stay empty.
        if (page->source) {
            kept.sourcePath = page->sourcePath;
            kept.lines = page->source->lines;
        }
    }
    return project;
}

bool CProjectDocument::WriteTo(const QString& path)
{
    QString reason;
    // On failure, path_, changed_ and the histories are left untouched, so the work still counts
    // as unsaved.
    if (!WriteProject(path, Collect(), reason)) {
        WindowMessages().Show(FileMessage(path, reason), EMessageKind::Error);
        return false;
    }
    path_ = path;
    changed_ = false;
    if (CTandeoView* view = app_->View())
        for (int tab = 0; tab < 2; ++tab)
            view->Page(tab)->history->setClean();
    emit StateChanged();
    return true;
}

bool CProjectDocument::Save()
{
    return path_.isEmpty() ? SaveAs() : WriteTo(path_);
}

bool CProjectDocument::SaveAs()
{
    QString initial = path_;
    // The default name is built from the first page with a source: "/subs/film.en.srt" gives
    // "/subs/film.en" followed by ProjectExtension. With no source on either page, the dialog
    // opens with no name.
    if (initial.isEmpty()) {
        // Named after the first script, beside it.
        const SProject project = Collect();
        for (const SProjectPage& page : project.pages)
            if (!page.sourcePath.isEmpty()) {
                const QFileInfo script(page.sourcePath);
                initial = script.absolutePath() + u'/' + script.completeBaseName() +
                          QLatin1String(ProjectExtension);
                break;
            }
    }
    CFileDialogEx dialog(tr("Tandeo project(*.tandeo)|*.tandeo||"),
                         QLatin1String(ProjectExtension));
    const QString path = dialog.Ask(initial);
    // An empty path means the dialog was cancelled, which gives false without writing anything.
    return !path.isEmpty() && WriteTo(path);
}

bool CProjectDocument::MaybeSave()
{
    if (!HasUnsavedChanges())
        return true;
    switch (WindowMessages().AskSaveDiscardCancel(UnsavedChangesQuestion())) {
    // Save's own result is returned, so a cancelled dialog or a failed write also stops the
    // caller.
    case CUserMessages::ESaveAnswer::Save: return Save();
    case CUserMessages::ESaveAnswer::Discard: return true;
    case CUserMessages::ESaveAnswer::Cancel: break;
    }
    return false;
}

void CProjectDocument::Open()
{
    // Nothing is opened if the user cancels or the save fails.
    if (!MaybeSave())
        return;
    const QString path = UserDialogs().GetOpenFileName(
        tr("Tandeo project(*.tandeo)|*.tandeo|All files(*.*)|*.*||"), path_, tr("Open Project"));
    if (!path.isEmpty())
        OpenFile(path);
}

bool CProjectDocument::OpenFile(const QString& path)
{
    CTandeoView* view = app_->View();
    CMainFrame* frame = app_->MainFrame();
    if (!view || !frame)
        return false;
    SProject project;
    QString reason;
    if (!ReadProject(path, project, reason, WindowMessages())) {
        WindowMessages().Show(FileMessage(path, reason), EMessageKind::Error);
        return false;
    }
    // The sources draw with their page's style, so the styles go in first;
    // they come back if a source cannot be read.
    std::array<SSourceStyle, 2> kept;
    std::array<std::unique_ptr<CTextSub>, 2> sources;
    // The current styles are kept so they can be put back if any source fails to read.
    for (int index = 0; index < 2; ++index) {
        CSupView* page = PageOf(view, index);
        kept[static_cast<std::size_t>(index)] = page->grid->style;
        page->grid->style = project.pages[static_cast<std::size_t>(index)].style;
    }
    bool read = true;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Reading stops at the first source that fails; its reason comes back from
        // OpenProjectSource.
        for (int index = 0; index < 2 && read; ++index) {
            if (project.pages[static_cast<std::size_t>(index)].sourcePath.isEmpty())
                continue;
            CSupView* page = PageOf(view, index);
            std::unique_ptr<CTextSub>& source = sources[static_cast<std::size_t>(index)];
            source =
                OpenProjectSource(project, index, &page->grid->style, WindowMessages(), reason);
            read = source != nullptr;
            if (read && source->Engine())
                AskAboutUnknownStyles(WindowMessages(), source->Engine()->unknownStyles);
        }
        QApplication::restoreOverrideCursor();
    }
    // The styles are restored, and an error is shown only when OpenProjectSource gave a reason.
    if (!read) {
        for (int index = 0; index < 2; ++index)
            PageOf(view, index)->grid->style = kept[static_cast<std::size_t>(index)];
        if (!reason.isEmpty())
            WindowMessages().Show(FileMessage(path, reason), EMessageKind::Error);
        return false;
    }

    // The old sources go first: the new frame rate must not repair them,
    // and the project's lines are kept as they were saved.
    for (int tab = 0; tab < 2; ++tab) {
        // Each page's list is emptied before its source is released, so the list no longer shows
        // lines from the freed source.
        CSupView* page = view->Page(tab);
        page->list->FillList(nullptr);
        page->source.reset();
        page->sourcePath.clear();
    }
    // The frame the project was built for, as if picked in the toolbar.
    frame->VideoSizeList()->setCurrentIndex(project.videoSizeIndex);
    frame->FrameRateList()->setCurrentIndex(project.frameRateIndex);
    frame->ColourMatrixList()->setCurrentIndex(static_cast<int>(project.matrix));
    // The Apply calls come after the list selections and before any new source is installed. This
    // way the new frame rate changes no lines.
    app_->ApplyColourMatrix(static_cast<int>(project.matrix));
    app_->ApplyVideoSize(project.videoSizeIndex);
    app_->ApplyFrameRate(project.frameRateIndex);
    for (int index = 0; index < 2; ++index) {
        CSupView* page = PageOf(view, index);
        // A page whose project path was empty receives a null source, and its list is filled
        // empty.
        page->source = std::move(sources[static_cast<std::size_t>(index)]);
        if (page->source)
            page->sourcePath = project.pages[static_cast<std::size_t>(index)].sourcePath;
        page->list->FillList(page->source.get());
        page->RenderPreview(-1);
        page->grid->RefreshGrid();
        page->grid->SetTextMode();
        page->ResetHistory();
    }
    // The path is stored in absolute form, so later saves go to the same file whatever the working
    // directory.
    path_ = QFileInfo(path).absoluteFilePath();
    changed_ = false;
    emit StateChanged();
    return true;
}

void CProjectDocument::ExportSource(CSupView* page)
{
    if (!page || !page->source)
        return;
    QString initial;
    if (!page->sourcePath.isEmpty()) {
        const QFileInfo script(page->sourcePath);
        // "/subs/film.srt" suggests "/subs/film.edited.srt"; a page without a path starts the
        // dialog unnamed.
        initial = script.absolutePath() + u'/' + script.completeBaseName() +
                  QStringLiteral(".edited.srt");
    }
    CFileDialogEx dialog(tr("SubRip(*.srt)|*.srt|Advanced SubStation Alpha(*.ass)|*.ass||"),
                         QStringLiteral(".srt"));
    const QString path = dialog.Ask(initial);
    if (path.isEmpty())
        return;
    // The format follows the chosen path's extension, and falls back to SubRip when the extension
    // is not recognised.
    const EExportFormat format = ExportFormatOfPath(path).value_or(EExportFormat::SubRip);
    QString reason;
    if (!tandeo::ExportSource(*page->source, path, format, reason))
        WindowMessages().Show(FileMessage(path, reason), EMessageKind::Error);
}

}  // namespace tandeo
