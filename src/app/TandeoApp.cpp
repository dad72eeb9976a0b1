/*
 * Ties the settings store, the two source pages and the build together. Start makes the main
 * frame, makes the message boxes and choosers again with that frame as their parent, restores and
 * shows the frame, then loads the settings and pushes the restored list choices onto both pages;
 * Shutdown writes them back. Each Apply method keeps an index on the application, copies it to
 * both pages, and redraws a preview where the change shows. OnBuild gathers both pages' sources
 * and styles into one job and checks timings, video format, output format and line times in that
 * order. The builder then runs behind a modal progress window, whose pointer marks a build in
 * progress.
 */
#include "app/TandeoApp.h"

#include "app/DesktopDialogs.h"
#include "app/FileDialogEx.h"
#include "app/ImageView.h"
#include "app/MainFrame.h"
#include "app/ProgressWnd.h"
#include "app/ProjectDocument.h"
#include "app/SupListView.h"
#include "app/SupPropertyView.h"
#include "app/SupView.h"
#include "app/TandeoView.h"
#include "app/WindowMessages.h"
#include "builder/BuildChecks.h"
#include "builder/Overlaps.h"
#include "builder/SubBuilder.h"
#include "formats/ffmpeg/ScriptSources.h"
#include "pgs/VideoFormats.h"
#include "platform/FontFamilies.h"
#include "platform/MessageTexts.h"
#include "platform/SettingsStore.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QUndoStack>

#include <algorithm>

namespace tandeo {

namespace {

// A list entry: the label shown in the view ratio list and the zoom it applies; the Fit entry's
// factor is 0 because ApplyViewRatio handles it apart.
struct SViewRatio {
    const char* label;
    float factor;
};

// Indexed by position in the view ratio list. Only the Fit label is marked for translation; the
// percentages read the same in every language.
const SViewRatio ViewRatios[ViewRatioCount] = {
    {"100%", 1.0f}, {"75%", 0.75f},    {"50%", 0.5f},
    {"25%", 0.25f}, {"12.5%", 0.125f}, {QT_TRANSLATE_NOOP("tandeo::CTandeoApp", "Fit"), 0.0f}};

// Ordered as EMatrixChoice, since ApplyColourMatrix casts a list index straight to that enum.
const char* const ColourMatrixLabels[ColourMatrixCount] = {"Automatic", "BT.601", "BT.709"};

// The settings section for values that both pages share.
const QString General = QStringLiteral("General");

// Divider shares are kept in ten-thousandths.
constexpr int ShareUnit = 10000;

// A divider's share from the store: "<key>Share", or from the pixels that
// older versions kept under `key` and the room the page has now.
double ReadShare(const QString& section, const QString& key, int room)
{
    // The -1 default marks a missing key. A stored 7000 gives 0.7; 0, negatives and 10000 or more
    // fall through to the older key.
    const int share = ReadSettingInt(section, key + QStringLiteral("Share"), -1);
    if (share > 0 && share < ShareUnit)
        return static_cast<double>(share) / ShareUnit;
    // An old pixel value counts only if it fits the room now: 560 pixels in a page 800 wide gives
    // 0.7, while 900 in 800 falls back to DefaultShare.
    const int pixels = ReadSettingInt(section, key, 0);
    if (pixels > 0 && room > 0 && pixels < room)
        return static_cast<double>(pixels) / room;
    return CSupView::DefaultShare;
}

// A wait cursor for as long as it lives.
class CWaitCursor {
public:
    // Qt keeps override cursors on a stack, so each restore pops exactly the cursor this object
    // pushed, even when waits nest.
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    // Copies are forbidden so that no second object can pop the cursor again.
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

}  // namespace

QString ViewRatioLabel(int index)
{
    // An index outside the table gives an empty label instead of reading past the array.
    if (index < 0 || index >= ViewRatioCount)
        return {};
    // The marked string's context is the same class that tr uses, so this lookup finds the
    // translation of "Fit".
    return index == ViewRatioFit ? CTandeoApp::tr(ViewRatios[index].label)
                                 : QString::fromLatin1(ViewRatios[index].label);
}

float ViewRatioFactor(int index)
{
    // An index outside the table zooms to 1.0, the same as the "100%" entry.
    return index >= 0 && index < ViewRatioCount ? ViewRatios[index].factor : 1.0f;
}

const char* ColourMatrixLabel(int index)
{
    // An index outside the table gives an empty label instead of reading past the array.
    return index >= 0 && index < ColourMatrixCount ? ColourMatrixLabels[index] : "";
}

// Without desktop dialogs, whatever messages and choosers are already installed stay in place,
// such as a test's own.
CTandeoApp::CTandeoApp(bool desktopDialogs) : project_(std::make_unique<CProjectDocument>(this))
{
    if (desktopDialogs) {
        // There is no frame to parent them to yet; Start replaces them once the frame exists.
        messages_ = std::make_unique<CMessageBoxes>(nullptr);
        dialogs_ = std::make_unique<CDesktopDialogs>(nullptr);
        SetWindowMessages(messages_.get());
        SetUserDialogs(dialogs_.get());
    }
}

CTandeoApp::~CTandeoApp()
{
    // The frame and its pages go first, while the message boxes still exist.
    frame_.reset();
    // The global pointers are reset before messages_ and dialogs_ are destroyed after this body,
    // so nothing keeps pointing at freed objects.
    if (messages_) {
        SetWindowMessages(nullptr);
        SetUserDialogs(nullptr);
    }
}

CTandeoView* CTandeoApp::View() const
{
    // Null before Start has made the frame.
    return frame_ ? frame_->View() : nullptr;
}

void CTandeoApp::Start()
{
    frame_ = std::make_unique<CMainFrame>(this);
    if (messages_) {
        // Made again so that the boxes belong to the frame, then installed again because the
        // objects installed in the constructor have just been replaced.
        messages_ = std::make_unique<CMessageBoxes>(frame_.get());
        dialogs_ = std::make_unique<CDesktopDialogs>(frame_.get());
        SetWindowMessages(messages_.get());
        SetUserDialogs(dialogs_.get());
    }
    frame_->RestoreLayout();
    // Shown first, so that the pages have their sizes when their dividers
    // are placed.
    frame_->show();
    // Now that the window manager's frame is known.
    frame_->FitToScreen();
    // Loaded after the frame is shown, so that the shares are read and applied against the pages'
    // real sizes.
    LoadSettings();
    // The lists hold the selections that RestoreLayout brought back; these calls make the
    // application and both pages follow them.
    ApplyViewRatio(frame_->ViewRatioList()->currentIndex());
    ApplyVideoSize(frame_->VideoSizeList()->currentIndex());
    ApplyFrameRate(frame_->FrameRateList()->currentIndex());
    ApplyColourMatrix(frame_->ColourMatrixList()->currentIndex());
    // Relies on bgMode, bgColor and bgFile, which LoadSettings has just read.
    ApplyBackground();
    frame_->Action(CmdShowBothSources)->setChecked(showBothSources);
    frame_->UpdateCommands();
}

void CTandeoApp::Shutdown()
{
    // Does nothing if Start never ran, so no empty layout or settings are written.
    if (!frame_)
        return;
    frame_->SaveLayout();
    SaveSettings();
}

void CTandeoApp::LoadSettings()
{
    bgMode = ReadSettingInt(General, QStringLiteral("BG mode"), 0) != 0;
    bgColor =
        static_cast<std::uint32_t>(ReadSettingInt(General, QStringLiteral("BG Color"), 0x808000));
    bgFile = ReadSettingString(General, QStringLiteral("BG File"));
    showBothSources = ReadSettingInt(General, QStringLiteral("Show Both Sources"), 1) != 0;
    CTandeoView* view = View();
    if (!view)
        return;
    // Tab 0 is the bottom/right page and tab 1 the top/left one; each reads its own settings
    // section.
    for (int tab = 0; tab < 2; ++tab) {
        CSupView* page = view->Page(tab);
        // The page's present width is the room for converting an old pixel value into a share.
        page->widthShare = ReadShare(page->Section(), QStringLiteral("PageWidth"), page->width());
        page->heightShare =
            ReadShare(page->Section(), QStringLiteral("PageHeight"), page->height());
        // The page is marked loaded and laid out at once with the shares just read.
        page->layoutLoaded = true;
        page->LayoutPage();
        page->grid->style.Load(WindowMessages(), page->Section());
        page->grid->RefreshGrid();
        page->grid->SetTextMode();
        // The loaded style becomes the starting point, so an undo cannot step back past it.
        page->ResetHistory();
    }
}

bool CTandeoApp::HasUnsavedChanges() const
{
    return project_->HasUnsavedChanges();
}

void CTandeoApp::SaveSettings()
{
    WriteSettingInt(General, QStringLiteral("BG mode"), bgMode ? 1 : 0);
    WriteSettingInt(General, QStringLiteral("BG Color"), static_cast<int>(bgColor));
    WriteSettingString(General, QStringLiteral("BG File"), bgFile);
    WriteSettingInt(General, QStringLiteral("Show Both Sources"), showBothSources ? 1 : 0);
    CTandeoView* view = View();
    if (!view)
        return;
    for (int tab = 0; tab < 2; ++tab) {
        CSupView* page = view->Page(tab);
        // Only the "Share" keys are written, so an older pixel key is read only while no share is
        // stored. Adding 0.5 rounds: 0.66667 becomes 6667.
        WriteSettingInt(page->Section(), QStringLiteral("PageWidthShare"),
                        static_cast<int>(page->widthShare * ShareUnit + 0.5));
        WriteSettingInt(page->Section(), QStringLiteral("PageHeightShare"),
                        static_cast<int>(page->heightShare * ShareUnit + 0.5));
        page->grid->style.Save(page->Section());
    }
}

void CTandeoApp::ApplyBackground()
{
    CTandeoView* view = View();
    if (!view)
        return;
    // In picture mode both previews get the same shared image.
    if (bgMode) {
        // A stored picture that no longer reads still puts the previews in
        // picture mode: they show their surround where the picture would be.
        std::shared_ptr<const QImage> picture;
        // An empty path leaves the pointer null; a file that does not read gives a null image.
        if (!bgFile.isEmpty())
            picture = std::make_shared<const QImage>(bgFile);
        for (int tab = 0; tab < 2; ++tab)
            view->Page(tab)->preview->ShowBackgroundPicture(picture);
        return;
    }
    // Colour mode sets the frame's background as well as both previews'.
    frame_->ShowBackgroundColour(bgColor);
    for (int tab = 0; tab < 2; ++tab)
        view->Page(tab)->preview->ShowBackgroundColor(bgColor);
}

void CTandeoApp::OpenPageSource(CSupView* page)
{
    if (!page)
        return;
    // The chooser opens at the page's current source, with a title that names the page.
    const QString path = UserDialogs().GetOpenFileName(
        SubtitleFileFilter(), page->sourcePath,
        page->isTopLeft ? tr("Open Top/Left Source") : tr("Open Bottom/Right Source"));
    // An empty path means the user cancelled; the page is left as it was.
    if (path.isEmpty())
        return;
    OpenPageSourceFile(page, path);
}

void CTandeoApp::OpenFiles(const QStringList& paths)
{
    CTandeoView* view = View();
    if (!view)
        return;
    std::size_t scripts = 0;
    for (const QString& path : paths) {
        // A project anywhere in the list opens alone, and the rest of the list is ignored.
        if (path.endsWith(QStringLiteral(".tandeo"), Qt::CaseInsensitive)) {
            project_->OpenFile(path);
            return;
        }
        if (scripts == 2)
            return;
        // For [a.ass, b.ass, c.ass], a goes to bottom/right and b to top/left; c is ignored by the
        // check above.
        OpenPageSourceFile(scripts++ == 0 ? view->BottomRight() : view->TopLeft(), path);
    }
}

void CTandeoApp::OpenPageSourceFile(CSupView* page, const QString& path)
{
    if (!page || path.isEmpty())
        return;
    // The page's edits go with its old source.
    if (!page->history->isClean() && !project_->MaybeSave())
        return;
    {
        // The wait cursor is held only while the file loads and the list refills; it is restored
        // before the title and commands update.
        CWaitCursor wait;
        // Null on failure, which leaves the page with its old source, list and history.
        std::unique_ptr<CTextSub> source =
            OpenSubtitleSource(path, &page->grid->style, WindowMessages(), frameRateIndex);
        if (!source)
            return;
        AskAboutUnknownStyles(WindowMessages(), source->Engine()->unknownStyles);
        source->CheckTimings();
        // The list is emptied while the old source still exists; the move below destroys that old
        // source.
        page->list->FillList(nullptr);
        page->source = std::move(source);
        page->list->FillList(page->source.get());
        // -1 clears the preview of any line from the old source.
        page->RenderPreview(-1);
        page->sourcePath = path;
        page->grid->SetTextMode();
        // An edit made to one source cannot be undone into another.
        page->ResetHistory();
    }
    project_->MarkChanged();
    if (CTandeoView* view = View())
        view->setCurrentWidget(page);
    frame_->UpdateTitle();
    frame_->UpdateCommands();
}

void CTandeoApp::ApplyVideoSize(int index)
{
    // An index outside the table is ignored, and the previous size stays.
    if (index < 0 || index >= VideoSizeCount)
        return;
    videoSizeIndex = index;
    CTandeoView* view = View();
    if (!view)
        return;
    const SVideoSize& size = VideoSizeAt(index);
    const QSize wanted(size.Width, size.Height);
    for (int tab = 0; tab < 2; ++tab) {
        CSupView* page = view->Page(tab);
        page->videoSizeIndex = index;
        // A new frame picture is made only when the size changes. The preview lets go of the old
        // picture before the assignment frees it. The transparent fill clears it, and the selected
        // line is drawn again.
        if (wanted != page->preview->PictureSize()) {
            page->preview->SetPicture(nullptr);
            page->framePicture = std::make_unique<QImage>(wanted, QImage::Format_ARGB32);
            page->framePicture->fill(Qt::transparent);
            page->RenderPreview(page->list->selectedRow);
        } else if (!page->framePicture) {
            page->framePicture = std::make_unique<QImage>(wanted, QImage::Format_ARGB32);
            page->framePicture->fill(Qt::transparent);
        }
    }
}

void CTandeoApp::ApplyFrameRate(int index)
{
    if (index < 0 || index >= FrameRateCount)
        return;
    frameRateIndex = index;
    CTandeoView* view = View();
    if (!view)
        return;
    for (int tab = 0; tab < 2; ++tab) {
        CSupView* page = view->Page(tab);
        page->frameRateIndex = index;
        // A page with no source only records the index.
        if (page->source) {
            page->source->FollowFrameRate(index);
            // Times are repaired after the source follows the new rate, since the shortest allowed
            // length depends on that rate.
            RepairPageTimes(page);
        }
    }
}

void CTandeoApp::ApplyColourMatrix(int index)
{
    if (index < 0 || index >= ColourMatrixCount)
        return;
    // The cast is valid because the range check above matches the enum's three positions; previews
    // are not redrawn.
    colourMatrix = static_cast<EMatrixChoice>(index);
}

void CTandeoApp::RepairPageTimes(CSupView* page)
{
    // What is too short depends on the rate: six frames are 250 ms at
    // 23.976 and 100 ms at 59.94. The lines as they stand are repaired, so
    // times the user typed are kept where they are long enough.
    CTextSub& source = *page->source;
    const int row = page->list->selectedRow;
    // A row of -1, or one past the last line, leaves nothing to select again.
    const bool selected = row >= 0 && row < static_cast<int>(source.lines.size());
    // The line is copied before the repair, which may move or change it.
    const SSubLine shown = selected ? source.lines[static_cast<std::size_t>(row)] : SSubLine{};
    source.RepairTimes(FrameRateAt(frameRateIndex).Rate());
    source.CheckTimings();
    page->list->FillList(&source);
    if (!selected)
        return;
    // The repair may sort the selected line to another row: it stays
    // selected there.
    const auto same = [&shown](const SSubLine& line) {
        // Matched by picture, entry and position rather than by time, because the repair may
        // change the times.
        return line.imageFile == shown.imageFile && line.entryIndex == shown.entryIndex &&
               line.posX == shown.posX && line.posY == shown.posY;
    };
    // Takes the first match; with no match, -1 clears the selection.
    const auto found = std::find_if(source.lines.begin(), source.lines.end(), same);
    page->list->SelectRow(
        found == source.lines.end() ? -1 : static_cast<int>(found - source.lines.begin()));
}

void CTandeoApp::SetShowBothSources(bool on)
{
    // Both previews are redrawn so that each adds or drops the other page's lines.
    showBothSources = on;
    if (CTandeoView* view = View())
        for (int tab = 0; tab < 2; ++tab)
            view->Page(tab)->RenderPreview(view->Page(tab)->list->selectedRow);
}

void CTandeoApp::ApplyViewRatio(int index)
{
    if (index < 0 || index >= ViewRatioCount)
        return;
    viewRatioIndex = index;
    if (CTandeoView* view = View())
        for (int tab = 0; tab < 2; ++tab) {
            CSupVideoView* preview = view->Page(tab)->preview;
            // Fit has a factor of 0, which as a zoom would show nothing, so it switches to fitting
            // the window.
            if (index == ViewRatioFit)
                preview->SetFitToWindow();
            else
                preview->SetZoom(ViewRatioFactor(index));
            // The picked line stays in sight at the new zoom.
            view->Page(tab)->RenderPreview(view->Page(tab)->list->selectedRow);
        }
}

void CTandeoApp::SetBackgroundColor(std::uint32_t bgr)
{
    // Switches to colour mode but keeps bgFile, so the next picture pick can start from it.
    bgMode = false;
    // Only the low 24 bits are kept: 0xFF123456 becomes 0x123456.
    bgColor = bgr & 0xFFFFFF;
    if (CTandeoView* view = View())
        for (int tab = 0; tab < 2; ++tab)
            view->Page(tab)->preview->ShowBackgroundColor(bgColor);
}

void CTandeoApp::SetBackgroundImage()
{
    const QString filter =
        tr("Image file (*.bmp;*.jpg;*.png;*.gif)|*.bmp;*.jpg;*.png;*.gif|All files(*.*)|*.*||");
    const QString path =
        UserDialogs().GetOpenFileName(filter, bgFile, tr("Open Background Picture"));
    if (path.isEmpty())
        return;
    // The same file, compared without case, is not checked again. A different file must read as an
    // image, or nothing changes.
    if (path.compare(bgFile, Qt::CaseInsensitive) != 0) {
        if (QImage(path).isNull()) {
            WindowMessages().Show(FileMessage(path, "invaid image file! "), EMessageKind::Error);
            return;
        }
        bgFile = path;
    }
    bgMode = true;
    // One picture for both previews, released when both let it go.
    const auto picture = std::make_shared<const QImage>(path);
    if (CTandeoView* view = View())
        for (int tab = 0; tab < 2; ++tab)
            view->Page(tab)->preview->ShowBackgroundPicture(picture);
}

void CTandeoApp::OnBuild()
{
    CTandeoView* view = View();
    if (!view)
        return;
    CSupView* topLeft = view->TopLeft();
    CSupView* bottomRight = view->BottomRight();
    // With no source on either page, there is nothing to build.
    if (!topLeft->source && !bottomRight->source)
        return;
    SBuildPages pages;
    // Build order is the reverse of the tabs: pages[0] is top/left and pages[1] is bottom/right.
    pages[0] = {topLeft->source.get(), topLeft->sourcePath, topLeft->grid->style.Direction};
    pages[1] = {bottomRight->source.get(), bottomRight->sourcePath,
                bottomRight->grid->style.Direction};
    // The repairs hold for this build only; the pages keep their lines.
    const EOverlapMode overlaps = StoredOverlapMode();
    // Both repairs stay alive until OnBuild returns, so they cover the whole build.
    const COverlapRepair repairBottomRight(bottomRight->source.get(), overlaps);
    const COverlapRepair repairTopLeft(topLeft->source.get(), overlaps);
    // Reported bottom/right first, matching the tab order.
    ReportOverlapRepair(WindowMessages(), bottomRight->sourcePath, repairBottomRight);
    ReportOverlapRepair(WindowMessages(), topLeft->sourcePath, repairTopLeft);
    // A refusal ends the build before any file name is asked for.
    const QString refused = CheckBeforeBuild(pages);
    if (!refused.isEmpty()) {
        WindowMessages().Show(refused, EMessageKind::Error);
        return;
    }
    // Told before the name is asked for; the user may still want the stream.
    const QString notOnDisc = CheckVideoFormat(videoSizeIndex, frameRateIndex);
    if (!notOnDisc.isEmpty())
        WindowMessages().Show(notOnDisc, EMessageKind::Warning);
    CFileDialogEx dialog(tr("Sup file(*.sup)|*.sup|Pes file(*.pes)|*.pes|BDN XML(*.xml)|*.xml||"),
                         QStringLiteral(".sup"));
    // The suggested name is the first source path with its extension changed to ".sup".
    const QString path = dialog.Ask(DefaultOutputPath(pages));
    if (path.isEmpty())
        return;
    EOutputFormat format = EOutputFormat::Sup;
    // On an unknown extension, format is left as Sup and the build stops here.
    const QString unsupported = OutputFormatOf(path, format);
    if (!unsupported.isEmpty()) {
        WindowMessages().Show(unsupported, EMessageKind::Error);
        return;
    }
    // Only now is it known whether the index's ten minutes count.
    const QString tooLate = CheckLineTimes(pages, frameRateIndex, format);
    if (!tooLate.isEmpty()) {
        WindowMessages().Show(tooLate, EMessageKind::Error);
        return;
    }

    // In the same order as pages: [0] top/left, [1] bottom/right.
    const SSourceLayouts layouts{
        MakeSourceLayout(topLeft->source.get(), topLeft->grid->style),
        MakeSourceLayout(bottomRight->source.get(), bottomRight->grid->style)};
    // The fades of a build come from the bottom/right page's style.
    const SFadeSettings fades = FadeSettingsOf(bottomRight->grid->style);
    // fadeSettings points at the local fades, which lives until OnBuild returns, longer than the
    // build.
    SBuildJob job;
    job.outputPath = path;
    job.videoSizeIndex = videoSizeIndex;
    job.frameRateIndex = frameRateIndex;
    job.squeeze = true;
    job.outputFormat = format;
    // Top/left's direction is used when that page has lines, otherwise bottom/right's.
    job.direction = BuildDirection(layouts);
    job.fadeSettings = &fades;
    job.colourMatrix = colourMatrix;
    SetBdnDescription(job, pages, topLeft->grid->style.Language, bottomRight->grid->style.Language);

    EBuildResult result = EBuildResult::Failed;
    {
        CProgressWnd progress(frame_.get(), tr("Building"));
        progress.GoModal(frame_.get());
        job.progressContext = &progress;
        job.progressCallback = &CProgressWnd::Callback;
        // building_ is set only while Build runs, which is when IsBuilding is true and
        // AskStopBuildAndQuit can cancel.
        building_ = &progress;
        result = CSubBuilder(WindowMessages()).Build(job, layouts);
        building_ = nullptr;
        progress.DestroyWindow();
    }
    // Font substitutions are reported whether the build succeeded or not.
    ShowFontSubstitutions(WindowMessages());
    if (quitAfterBuild_) {
        // The user closed the window during the build and chose to stop:
        // nothing more to tell, the window closes now.
        quitAfterBuild_ = false;
        frame_->close();
        QCoreApplication::quit();
        return;
    }
    // Only a finished build is reported here; a failure or a cancel shows no success message.
    if (result == EBuildResult::Done)
        WindowMessages().Show(BuiltMessage(path), EMessageKind::Information);
}

bool CTandeoApp::IsBuilding() const
{
    return building_ != nullptr;
}

bool CTandeoApp::AskStopBuildAndQuit()
{
    // No build is running, so the window may close straight away.
    if (!building_)
        return true;
    if (!WindowMessages().AskOkCancel(QStringLiteral("Tandeo"), tr("Stop the build and quit?")))
        return false;
    // Read by OnBuild once Build returns after the cancel, which then closes the window and quits.
    quitAfterBuild_ = true;
    building_->Cancel();
    return true;
}

}  // namespace tandeo
