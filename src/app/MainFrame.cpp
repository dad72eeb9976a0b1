/*
 * Builds the main window around a two-page tab view, with one QAction per command kept in actions_
 * and shared by the menus and the toolbar. The constructor must create view_ and the undo group
 * before MakeMenus, because MakeMenus takes the undo actions from the group. MakeToolBar comes
 * after it, because it fetches those actions through Action. The undo group follows the stack of
 * the page shown. UpdateCommands enables the line commands for the active page, running on each
 * tab switch, selection change and menu opening. Layout and list choices go to the settings and
 * come back through RestoreLayout and FitToScreen. Closing passes through the build check and the
 * project's save prompt.
 */
#include "app/MainFrame.h"

#include "app/AboutDlg.h"
#include "app/ProjectDocument.h"
#include "app/SupListView.h"
#include "app/SupView.h"
#include "app/TandeoApp.h"
#include "app/TandeoView.h"
#include "builder/Overlaps.h"
#include "pgs/VideoFormats.h"
#include "platform/SettingsStore.h"
#include "platform/UserDialogs.h"
#include "source/LineStyle.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUndoGroup>
#include <QUndoStack>

#include <algorithm>

#ifndef TANDEO_WEBSITE_URL
// A build can define this macro beforehand to supply another address; otherwise this default is
// used. The forums address below works the same way.
#define TANDEO_WEBSITE_URL "https://www.korvane.com/"
#endif
#ifndef TANDEO_FORUMS_URL
#define TANDEO_FORUMS_URL "https://www.korvane.com/forums/"
#endif

namespace tandeo {

namespace {

// The names of the overlap modes and colour matrices as the lists show them.
[[maybe_unused]] const char* const ShownNames[] = {
    QT_TRANSLATE_NOOP("tandeo::CMainFrame", "refuse"),
    QT_TRANSLATE_NOOP("tandeo::CMainFrame", "trim"),
    QT_TRANSLATE_NOOP("tandeo::CMainFrame", "join"),
    QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Automatic")};

// Where the window layout and the list selections are kept.
const QString Workspace = QStringLiteral("Workspace");

// Status-bar prompt and tooltip of a command.
struct SPrompt {
    ECommand command;
    // Holds the untranslated status prompt and tooltip, split by a newline; they are translated
    // only when looked up.
    const char* text;
};

// Any command missing from this table has an empty prompt, and AddCommand then takes the tooltip
// from the menu text.
const SPrompt Prompts[] = {
    {CmdVideoSize, QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Set video size\nVideo size")},
    {CmdViewRatio, QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Set view ratio\nView ratio")},
    {CmdBuild, QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Build the subtitle\nBuild")},
    {CmdOpenTopLeft,
     QT_TRANSLATE_NOOP("tandeo::CMainFrame",
                       "Open the top/left source subtitle\nOpen top/left source subtitle")},
    {CmdWebSite,
     QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Visit Korvane's official website\nWebsite")},
    {CmdOpenBottomRight,
     QT_TRANSLATE_NOOP("tandeo::CMainFrame",
                       "Open the bottom/right source subtitle\nOpen bottom/right source subtitle")},
    {CmdFadeAll, QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Add fade effect to all lines\nFade all")},
    {CmdFadeNone,
     QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Clear fade effect from all lines\nFade none")},
    {CmdAppendImage, QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Append an image\nAppend an image")},
    {CmdInsertImage, QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Insert an image\nInsert an image")},
    {CmdDelete, QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Delete the selected line\nDelete")},
    {CmdBackgroundColour,
     QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Set view's background color\nSet BG color")},
    {CmdForums, QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Visit Korvane's forums\nForums")},
    {CmdBackgroundImage, QT_TRANSLATE_NOOP("tandeo::CMainFrame",
                                           "Set view's background image file\nSet BG image file")},
    {CmdFrameRate, QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Set frame rate\nFrame rate")},
    {CmdColourMatrix, QT_TRANSLATE_NOOP("tandeo::CMainFrame",
                                        "Set the colour matrix of the palettes\nColour matrix")},
    {CmdOpenProject, QT_TRANSLATE_NOOP("tandeo::CMainFrame",
                                       "Open a project: both scripts with their edits, both styles "
                                       "and the frame\nOpen project")},
    {CmdSaveProject,
     QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Save both pages as a project\nSave project")},
    {CmdSaveProjectAs,
     QT_TRANSLATE_NOOP("tandeo::CMainFrame",
                       "Save both pages as a project of another name\nSave project as")},
    {CmdExportSource,
     QT_TRANSLATE_NOOP("tandeo::CMainFrame",
                       "Write the lines of this page, as edited, as a SubRip or ASS "
                       "script\nExport source")},
    {CmdShowBothSources, QT_TRANSLATE_NOOP("tandeo::CMainFrame",
                                           "Draw the other script's line of the same moment in the "
                                           "preview\nShow both sources")},
    {CmdHelpContents,
     QT_TRANSLATE_NOOP("tandeo::CMainFrame", "Show the keys and how to work\nHelp")},
    {CmdOverlaps,
     QT_TRANSLATE_NOOP(
         "tandeo::CMainFrame",
         "What Build does with lines of one subtitle that overlap: refuse, trim the earlier line, "
         "or show them together\nOverlapping lines")},
};

QString PromptOf(ECommand command, bool tooltip)
{
    for (const SPrompt& p : Prompts)
        if (p.command == command) {
            // The split happens after translation, so a translation must keep the newline. value()
            // returns an empty string for a missing part, so text without a newline gives an empty
            // tooltip.
            const QStringList parts = CMainFrame::tr(p.text).split('\n');
            return tooltip ? parts.value(1) : parts.value(0);
        }
    return {};
}

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    // The desktop theme's icon of that name is used when present; otherwise the style's standard
    // pixmap is.
    return QIcon::fromTheme(QString::fromLatin1(name), qApp->style()->standardIcon(fallback));
}

QColor FromStored(std::uint32_t bgr)
{
    // ToStored below converts back to the same stored format, so a colour can go through
    // FromStored and ToStored in turn.
    return QColor::fromRgb(ColourFromStored(bgr));
}

std::uint32_t ToStored(const QColor& colour)
{
    return ColourToStored(colour.rgb());
}

QIcon Swatch(const QColor& colour)
{
    // 16 by 15 matches the toolbar's icon size, so the button swatch is drawn without scaling.
    QPixmap pixmap(16, 15);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // The rectangle is shrunk by one pixel so that the one-pixel black border falls inside the
    // pixmap on the right and bottom edges.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

}  // namespace

QString WebSiteAddress()
{
    return QStringLiteral(TANDEO_WEBSITE_URL);
}

QString ForumsAddress()
{
    return QStringLiteral(TANDEO_FORUMS_URL);
}

CMainFrame::CMainFrame(CTandeoApp* app) : app_(app)
{
    setObjectName(QStringLiteral("MainFrame"));
    view_ = new CTandeoView(app, this);
    setCentralWidget(view_);
    history_ = new QUndoGroup(this);
    // Both pages' stacks join one group, so the Undo and Redo actions act on whichever stack is
    // active. Each stack's clean state also refreshes the title's modified mark.
    for (int tab = 0; tab < 2; ++tab) {
        history_->addStack(view_->Page(tab)->history);
        connect(view_->Page(tab)->history, &QUndoStack::cleanChanged, this,
                &CMainFrame::UpdateTitle);
    }
    history_->setActiveStack(view_->ActivePage()->history);
    MakeMenus();
    MakeToolBar();

    statusBar()->showMessage(tr("Ready"));
    version_ = new QLabel(QString("%1, V %2").arg(MakerName, FileVersion));
    version_->setFrameStyle(QFrame::NoFrame);
    // The permanent label is fixed to its text width plus 8 pixels, so status messages do not
    // resize it.
    version_->setFixedWidth(version_->fontMetrics().horizontalAdvance(version_->text()) + 8);
    statusBar()->addPermanentWidget(version_);
    // When a temporary message or status tip clears, "Ready" comes back in its place.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->showMessage(tr("Ready"));
    });

    connect(view_, &QTabWidget::currentChanged, this, [this] {
        // The undo group is pointed at the new page first, so Undo and Redo never act on the
        // hidden page.
        history_->setActiveStack(view_->ActivePage()->history);
        // The other page may have changed what this one shows beside its line.
        view_->ActivePage()->RenderPreview(view_->ActivePage()->list->selectedRow);
        UpdateTitle();
        UpdateCommands();
    });
    // A change of selected line can enable or disable Delete.
    for (int tab = 0; tab < 2; ++tab)
        connect(view_->Page(tab)->list, &CSupListView::SelectedRowChanged, this,
                &CMainFrame::UpdateCommands);
    // RestoreLayout can replace this size with the stored geometry.
    resize(1280, 860);
    UpdateTitle();
    UpdateCommands();
}

CMainFrame::~CMainFrame()
{
    // The pages and their edit histories go after this part of the window:
    // they must not call back into it.
    for (int tab = 0; tab < 2; ++tab)
        disconnect(view_->Page(tab)->history, nullptr, this, nullptr);
    // This also drops the tab-change handler, which reaches into history_ and the pages.
    disconnect(view_, nullptr, this, nullptr);
}

QAction* CMainFrame::AddCommand(ECommand command, const QString& text, const QIcon& icon)
{
    // The data holds the command number, and the map entry lets Action find the QAction later.
    // Adding the same command again replaces the entry.
    auto* action = new QAction(icon, text, this);
    action->setStatusTip(PromptOf(command, false));
    const QString tip = PromptOf(command, true);
    // With no tooltip in the table, the menu text without its '&' mnemonics is used instead:
    // "&Status Bar" gives "Status Bar".
    action->setToolTip(tip.isEmpty() ? QString(text).remove('&') : tip);
    action->setData(static_cast<int>(command));
    actions_[command] = action;
    return action;
}

QAction* CMainFrame::Action(ECommand command) const
{
    const auto it = actions_.find(command);
    // Returns nullptr for a command never added. Callers that dereference the result need it to
    // have been added in MakeMenus.
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::MakeMenus()
{
    QAction* openBottom = AddCommand(CmdOpenBottomRight, tr("Open &Bottom/Right Source..."),
                                     ThemeIcon("document-open", QStyle::SP_DialogOpenButton));
    QAction* openTop = AddCommand(CmdOpenTopLeft, tr("Open &Top/Left Source..."),
                                  ThemeIcon("folder-open", QStyle::SP_DirOpenIcon));
    QAction* build = AddCommand(CmdBuild, tr("B&uild..."),
                                ThemeIcon("media-record", QStyle::SP_DialogSaveButton));
    QAction* exit = AddCommand(CmdExit, tr("E&xit"), QIcon());
    QAction* openProject = AddCommand(CmdOpenProject, tr("&Open Project..."),
                                      ThemeIcon("document-open", QStyle::SP_DialogOpenButton));
    QAction* saveProject = AddCommand(CmdSaveProject, tr("&Save Project"),
                                      ThemeIcon("document-save", QStyle::SP_DialogSaveButton));
    QAction* saveProjectAs = AddCommand(CmdSaveProjectAs, tr("Save Project &As..."),
                                        ThemeIcon("document-save-as", QStyle::SP_DialogSaveButton));
    QAction* exportSource = AddCommand(CmdExportSource, tr("&Export Source As..."), QIcon());
    const auto standard = [](QKeySequence::StandardKey key, QKeySequence fallback) {
        // Uses the platform's binding for the standard key, or the fallback where the platform
        // binds none, for example Ctrl+Shift+S for Save As.
        return QKeySequence(key).isEmpty() ? fallback : QKeySequence(key);
    };
    openProject->setShortcut(standard(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)));
    saveProject->setShortcut(standard(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S)));
    saveProjectAs->setShortcut(
        standard(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    QAction* append = AddCommand(CmdAppendImage, tr("&Append an Image..."),
                                 ThemeIcon("list-add", QStyle::SP_FileIcon));
    QAction* insert = AddCommand(CmdInsertImage, tr("&Insert an Image..."),
                                 ThemeIcon("insert-image", QStyle::SP_FileDialogNewFolder));
    QAction* remove =
        AddCommand(CmdDelete, tr("&Delete Line"), ThemeIcon("edit-delete", QStyle::SP_TrashIcon));
    QAction* fadeAll =
        AddCommand(CmdFadeAll, tr("&Fade All"), ThemeIcon("go-up", QStyle::SP_DialogYesButton));
    QAction* fadeNone =
        AddCommand(CmdFadeNone, tr("Fade &None"), ThemeIcon("go-down", QStyle::SP_DialogNoButton));
    // The group's actions follow the active stack's undo text and enabled state. They are entered
    // in actions_ by hand, so they take no prompt from the table.
    QAction* undo = history_->createUndoAction(this, tr("&Undo"));
    QAction* redo = history_->createRedoAction(this, tr("&Redo"));
    undo->setIcon(ThemeIcon("edit-undo", QStyle::SP_ArrowBack));
    redo->setIcon(ThemeIcon("edit-redo", QStyle::SP_ArrowForward));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    actions_[CmdUndo] = undo;
    actions_[CmdRedo] = redo;
    QAction* statusBarItem = AddCommand(CmdStatusBar, tr("&Status Bar"), QIcon());
    QAction* showBottom = AddCommand(CmdShowBottomRight, tr("&Bottom/Right Page"), QIcon());
    QAction* showTop = AddCommand(CmdShowTopLeft, tr("&Top/Left Page"), QIcon());
    QAction* showBoth = AddCommand(CmdShowBothSources, tr("Show B&oth Sources"), QIcon());
    showBoth->setCheckable(true);
    QAction* contents = AddCommand(CmdHelpContents, tr("&Contents"),
                                   ThemeIcon("help-contents", QStyle::SP_DialogHelpButton));
    QAction* about = AddCommand(CmdAbout, tr("&About Tandeo..."),
                                ThemeIcon("help-about", QStyle::SP_MessageBoxInformation));
    QAction* website = AddCommand(CmdWebSite, tr("&Website"), QIcon());
    QAction* forums = AddCommand(CmdForums, tr("&Forums..."), QIcon());
    // No local variable is kept here; the toolbar and the connection below fetch this action
    // through Action.
    AddCommand(CmdBackgroundImage, tr("Set BG &Image File..."),
               ThemeIcon("image-x-generic", QStyle::SP_DesktopIcon));

    build->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // Some platforms bind no key to Quit; Ctrl+Q is what users expect here.
    exit->setShortcut(standard(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    // QuitRole lets Qt place the item where the platform expects Quit, such as the application
    // menu on macOS.
    exit->setMenuRole(QAction::QuitRole);
    contents->setShortcut(QKeySequence::HelpContents);
    showBottom->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    showTop->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    // Delete belongs to the line lists: in an editor or the style grid the
    // key deletes characters, not lines.
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action must be added to each list widget, because a widget-with-children shortcut only
    // fires while the focus is inside a widget that holds it.
    for (int tab = 0; tab < 2; ++tab)
        view_->Page(tab)->list->addAction(remove);

    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(openBottom);
    file->addAction(openTop);
    file->addSeparator();
    file->addAction(openProject);
    file->addAction(saveProject);
    file->addAction(saveProjectAs);
    file->addAction(exportSource);
    file->addSeparator();
    file->addAction(build);
    file->addSeparator();
    file->addAction(exit);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(append);
    edit->addAction(insert);
    edit->addAction(remove);
    edit->addSeparator();
    edit->addAction(fadeAll);
    edit->addAction(fadeNone);
    QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
    statusBarItem->setCheckable(true);
    statusBarItem->setChecked(true);
    viewMenu->addAction(showBottom);
    viewMenu->addAction(showTop);
    viewMenu->addSeparator();
    viewMenu->addAction(showBoth);
    viewMenu->addAction(statusBarItem);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(contents);
    help->addSeparator();
    help->addAction(website);
    help->addAction(forums);
    help->addSeparator();
    help->addAction(about);
    // Each menu refreshes the enabled state of its commands just before it opens.
    for (QMenu* menu : {file, edit, viewMenu, help})
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);

    connect(openBottom, &QAction::triggered, this,
            [this] { app_->OpenPageSource(view_->BottomRight()); });
    connect(openTop, &QAction::triggered, this, [this] { app_->OpenPageSource(view_->TopLeft()); });
    connect(build, &QAction::triggered, this, [this] { app_->OnBuild(); });
    // The project's open and save slots are connected directly to the project object, with no
    // handler in this window.
    CProjectDocument* project = app_->Project();
    connect(openProject, &QAction::triggered, project, &CProjectDocument::Open);
    connect(saveProject, &QAction::triggered, project, &CProjectDocument::Save);
    connect(saveProjectAs, &QAction::triggered, project, &CProjectDocument::SaveAs);
    connect(exportSource, &QAction::triggered, this,
            [this] { app_->Project()->ExportSource(view_->ActivePage()); });
    connect(project, &CProjectDocument::StateChanged, this, &CMainFrame::UpdateTitle);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(statusBarItem, &QAction::toggled, this,
            [this](bool on) { statusBar()->setVisible(on); });
    connect(showBottom, &QAction::triggered, this, [this] {
        view_->setCurrentWidget(view_->BottomRight());
        FocusList();
    });
    connect(showTop, &QAction::triggered, this, [this] {
        view_->setCurrentWidget(view_->TopLeft());
        FocusList();
    });
    connect(showBoth, &QAction::toggled, this, [this](bool on) { app_->SetShowBothSources(on); });
    connect(contents, &QAction::triggered, this, &CMainFrame::ShowHelp);
    connect(about, &QAction::triggered, this, &CMainFrame::ShowAbout);
    connect(website, &QAction::triggered, this, [] { UserDialogs().OpenUrl(WebSiteAddress()); });
    connect(forums, &QAction::triggered, this, [] { UserDialogs().OpenUrl(ForumsAddress()); });
    connect(Action(CmdBackgroundImage), &QAction::triggered, this,
            [this] { app_->SetBackgroundImage(); });
    // The line commands act on the page shown.
    const auto onActive = [this](ECommand command, auto body) {
        // The page is looked up when the command runs, not when it is connected, so the command
        // acts on whichever tab is shown. UpdateCommands follows because the line count or
        // selection may have changed.
        connect(Action(command), &QAction::triggered, this, [this, body] {
            body(view_->ActivePage());
            UpdateCommands();
        });
    };
    onActive(CmdFadeAll, [](CSupView* page) { page->list->SetAllFade(true); });
    onActive(CmdFadeNone, [](CSupView* page) { page->list->SetAllFade(false); });
    onActive(CmdAppendImage, [](CSupView* page) { page->AddPictureLine(-1); });
    // The selected row is passed as it stands, and it is -1 when no line is selected.
    onActive(CmdInsertImage, [](CSupView* page) { page->AddPictureLine(page->list->selectedRow); });
    onActive(CmdDelete, [](CSupView* page) { page->DeleteSelectedLine(); });
}

void CMainFrame::FocusList()
{
    // The focus goes to the list's inner List widget, inside the list view, which is where the
    // Delete shortcut lives.
    view_->ActivePage()->list->List()->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::MakeToolBar()
{
    QToolBar* bar = addToolBar(tr("Standard"));
    bar->setObjectName(QStringLiteral("Standard"));
    bar->setIconSize(QSize(16, 15));
    bar->addAction(Action(CmdOpenBottomRight));
    bar->addAction(Action(CmdOpenTopLeft));

    const auto list = [bar](ECommand command, int width, int dropHeight,
                            const QStringList& labels) {
        auto* combo = new QComboBox;
        // The object name is "List" followed by the command number, giving each list a distinct
        // name.
        combo->setObjectName(QString("List%1").arg(static_cast<int>(command)));
        combo->addItems(labels);
        combo->setFixedWidth(width);
        combo->setMaxVisibleItems(
            std::max(1, dropHeight / std::max(1, combo->sizeHint().height())));
        combo->setStatusTip(PromptOf(command, false));
        combo->setToolTip(PromptOf(command, true));
        bar->addWidget(combo);
        return combo;
    };
    QStringList sizes, rates, matrices, ratios;
    for (int i = 0; i < VideoSizeCount; ++i)
        sizes << VideoSizeAt(i).Label;
    for (int i = 0; i < FrameRateCount; ++i)
        rates << FrameRateAt(i).Label;
    // Only the colour matrix names and the overlap names are translated; the size, rate and ratio
    // labels are shown as the tables give them.
    for (int i = 0; i < ColourMatrixCount; ++i)
        matrices << tr(ColourMatrixLabel(i));
    for (int i = 0; i < ViewRatioCount; ++i)
        ratios << ViewRatioLabel(i);
    videoSizes_ = list(CmdVideoSize, 130, 350, sizes);
    frameRates_ = list(CmdFrameRate, 90, 350, rates);
    // Beside the frame's other build settings.
    colourMatrices_ = list(CmdColourMatrix, 100, 350, matrices);
    QStringList overlapModes;
    for (int i = 0; i < OverlapModeCount; ++i)
        overlapModes << tr("Overlaps: %1").arg(tr(OverlapModeName(static_cast<EOverlapMode>(i))));
    overlaps_ = list(CmdOverlaps, 120, 250, overlapModes);
    viewRatios_ = list(CmdViewRatio, 100, 250, ratios);
    overlaps_->setCurrentIndex(static_cast<int>(StoredOverlapMode()));
    // The app's current choices are shown here; RestoreLayout may change them later.
    videoSizes_->setCurrentIndex(app_->videoSizeIndex);
    frameRates_->setCurrentIndex(app_->frameRateIndex);
    colourMatrices_->setCurrentIndex(static_cast<int>(app_->colourMatrix));
    viewRatios_->setCurrentIndex(app_->viewRatioIndex);
    // activated fires only on a user's choice, not on setCurrentIndex, so setting the lists in
    // code applies nothing to the app.
    connect(videoSizes_, &QComboBox::activated, this, [this](int i) { app_->ApplyVideoSize(i); });
    connect(frameRates_, &QComboBox::activated, this, [this](int i) { app_->ApplyFrameRate(i); });
    connect(colourMatrices_, &QComboBox::activated, this,
            [this](int i) { app_->ApplyColourMatrix(i); });
    // Kept in the settings at once: the command line reads it too.
    connect(overlaps_, &QComboBox::activated, this,
            [](int i) { StoreOverlapMode(static_cast<EOverlapMode>(i)); });
    connect(viewRatios_, &QComboBox::activated, this, [this](int i) { app_->ApplyViewRatio(i); });
    // What the stream is built for belongs to the project.
    for (QComboBox* combo : {videoSizes_, frameRates_, colourMatrices_})
        connect(combo, &QComboBox::activated, app_->Project(), &CProjectDocument::MarkChanged);
    // A list keeps the keyboard once used, and the arrow keys would go on
    // changing it: the keys go back to the page's lines instead.
    for (QComboBox* combo : {videoSizes_, frameRates_, colourMatrices_, overlaps_, viewRatios_})
        connect(combo, &QComboBox::activated, this, &CMainFrame::FocusList, Qt::QueuedConnection);

    // The colour button applies its colour; its menu picks another one.
    colourButton_ = new QToolButton;
    colourButton_->setObjectName(QStringLiteral("BackgroundColour"));
    colourButton_->setText(tr("BG color"));
    colourButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    colourButton_->setPopupMode(QToolButton::MenuButtonPopup);
    colourButton_->setStatusTip(PromptOf(CmdBackgroundColour, false));
    colourButton_->setToolTip(PromptOf(CmdBackgroundColour, true));
    auto* colours = new QMenu(colourButton_);
    // Sixteen fixed Qt colours make up the menu, each shown as a swatch named by its hex value.
    const Qt::GlobalColor palette[] = {Qt::black,   Qt::white,       Qt::darkGray, Qt::gray,
                                       Qt::red,     Qt::darkRed,     Qt::green,    Qt::darkGreen,
                                       Qt::blue,    Qt::darkBlue,    Qt::cyan,     Qt::darkCyan,
                                       Qt::magenta, Qt::darkMagenta, Qt::yellow,   Qt::darkYellow};
    for (Qt::GlobalColor c : palette) {
        const QColor colour(c);
        QAction* pick = colours->addAction(Swatch(colour), colour.name(QColor::HexRgb));
        connect(pick, &QAction::triggered, this, [this, colour] {
            // The button's colour is stored first, then the masked buttonColour_ is applied, so
            // the button and the view agree.
            ShowBackgroundColour(ToStored(colour));
            app_->SetBackgroundColor(buttonColour_);
        });
    }
    colours->addSeparator();
    QAction* more = colours->addAction(tr("More..."));
    connect(more, &QAction::triggered, this, [this] {
        // The dialog starts from the button's colour; on cancel, nothing changes.
        QRgb colour = FromStored(buttonColour_).rgb();
        if (!UserDialogs().PickColour(colour))
            return;
        ShowBackgroundColour(ToStored(QColor::fromRgb(colour)));
        app_->SetBackgroundColor(buttonColour_);
    });
    colourButton_->setMenu(colours);
    // Clicking the main part of the button applies its current colour again without opening the
    // menu.
    connect(colourButton_, &QToolButton::clicked, this,
            [this] { app_->SetBackgroundColor(buttonColour_); });
    bar->addWidget(colourButton_);
    // Shows the swatch of the colour buttonColour_ already holds.
    ShowBackgroundColour(buttonColour_);

    bar->addAction(Action(CmdBackgroundImage));
    bar->addSeparator();
    bar->addAction(Action(CmdBuild));
    bar->addSeparator();
    bar->addAction(Action(CmdFadeAll));
    bar->addAction(Action(CmdFadeNone));
    bar->addSeparator();
    bar->addAction(Action(CmdAppendImage));
    bar->addAction(Action(CmdInsertImage));
    bar->addAction(Action(CmdDelete));
    bar->addSeparator();
    bar->addAction(Action(CmdAbout));
}

void CMainFrame::ShowBackgroundColour(std::uint32_t bgr)
{
    // Keeps the low 24 bits only: 0xFF123456 is stored as 0x123456. The null check below lets the
    // colour be stored while no button exists.
    buttonColour_ = bgr & 0xFFFFFF;
    if (colourButton_)
        colourButton_->setIcon(Swatch(FromStored(buttonColour_)));
}

void CMainFrame::UpdateCommands()
{
    CSupView* active = view_->ActivePage();
    // Build needs a source on either page. Fading needs lines on the active page, and appending,
    // inserting and export need a source there. Delete needs a selected line. Undo and Redo are
    // left to the undo group.
    const bool anySource = view_->BottomRight()->source || view_->TopLeft()->source;
    const bool hasSource = active->source != nullptr;
    const bool hasLines = hasSource && !active->source->lines.empty();
    const bool hasSelection = active->list->selectedRow >= 0;
    Action(CmdBuild)->setEnabled(anySource);
    Action(CmdFadeAll)->setEnabled(hasLines);
    Action(CmdFadeNone)->setEnabled(hasLines);
    Action(CmdAppendImage)->setEnabled(hasSource);
    Action(CmdExportSource)->setEnabled(hasSource);
    Action(CmdInsertImage)->setEnabled(hasSource);
    Action(CmdDelete)->setEnabled(hasSelection);
}

void CMainFrame::UpdateTitle()
{
    const QString& project = app_->Project()->Path();
    // A saved project shows its file name; otherwise the active page's sourcePath is shown as it
    // stands.
    const QString name =
        project.isEmpty() ? view_->ActivePage()->sourcePath : QFileInfo(project).fileName();
    // The "[*]" placeholder becomes the modified mark when setWindowModified is true, and is
    // hidden otherwise.
    setWindowTitle(name + QStringLiteral("[*] - ") + ProductName);
    setWindowModified(app_->HasUnsavedChanges());
}

void CMainFrame::SaveLayout() const
{
    // The overlap mode is not written here, because it is stored as soon as it is picked.
    WriteSettingBytes(Workspace, QStringLiteral("Window Geometry"), saveGeometry());
    WriteSettingBytes(Workspace, QStringLiteral("Window State"), saveState());
    WriteSettingInt(Workspace, QStringLiteral("Video Size"), videoSizes_->currentIndex());
    WriteSettingInt(Workspace, QStringLiteral("Frame Rate"), frameRates_->currentIndex());
    WriteSettingInt(Workspace, QStringLiteral("Colour Matrix"), colourMatrices_->currentIndex());
    WriteSettingInt(Workspace, QStringLiteral("View Ratio"), viewRatios_->currentIndex());
}

void CMainFrame::RestoreLayout()
{
    QByteArray bytes;
    if (ReadSettingBytes(Workspace, QStringLiteral("Window Geometry"), bytes))
        restoreGeometry(bytes);
    // Each part is restored only if it was read; a missing setting leaves the current value.
    if (ReadSettingBytes(Workspace, QStringLiteral("Window State"), bytes))
        restoreState(bytes);
    // An index outside the list is ignored: a stored 9 for a list of 5 keeps the current choice.
    // Setting the index emits no activated, so the Apply handlers do not run.
    const auto select = [](QComboBox* list, int index) {
        if (index >= 0 && index < list->count())
            list->setCurrentIndex(index);
    };
    select(videoSizes_, ReadSettingInt(Workspace, QStringLiteral("Video Size"), 0));
    select(frameRates_, ReadSettingInt(Workspace, QStringLiteral("Frame Rate"), 0));
    select(colourMatrices_, ReadSettingInt(Workspace, QStringLiteral("Colour Matrix"), 0));
    select(viewRatios_, ReadSettingInt(Workspace, QStringLiteral("View Ratio"), ViewRatioFit));
    // Runs after the geometry is restored, since the stored geometry may not fit the screens
    // available now.
    FitToScreen();
}

void CMainFrame::FitToScreen()
{
    // A maximized or full-screen window is left as the window manager placed it.
    if (isMaximized() || isFullScreen())
        return;
    // The screen the window will open on: the one under its middle.
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = this->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // What the window manager adds around the window, once it is known.
    const QSize decoration = frameGeometry().size() - geometry().size();
    // The size is capped by the available area minus the frame. For example, with 1920x1040 free
    // and a 16x39 frame, a 2000x1200 window becomes 1904x1001.
    const QSize fitted = size().boundedTo(room.size() - decoration);
    if (fitted != size())
        resize(fitted);
    const QRect outer = frameGeometry();
    QPoint corner = outer.topLeft();
    // The frame's corner is clamped so the frame stays within the available area. With left 0,
    // right 1919 and a frame 1300 wide, x = 800 becomes 620. A frame wider than the area is pinned
    // to the left edge.
    corner.setX(std::clamp(corner.x(), room.left(),
                           std::max(room.left(), room.right() - outer.width() + 1)));
    corner.setY(std::clamp(corner.y(), room.top(),
                           std::max(room.top(), room.bottom() - outer.height() + 1)));
    if (corner != outer.topLeft())
        move(corner);
}

void CMainFrame::ShowAbout()
{
    CAboutDlg about(this);
    // exec() runs the dialog modally, and it is destroyed when this method returns.
    about.exec();
}

QString CMainFrame::HelpText() const
{
    const auto key = [this](ECommand command) {
        // The shortcuts come from the actions in native text, so the table shows the keys actually
        // bound. An action with no shortcut leaves its cell empty.
        return Action(command)->shortcut().toString(QKeySequence::NativeText);
    };
    const auto row = [](const QString& keys, const QString& what) {
        return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(keys, what);
    };
    QString rows;
    rows += row(key(CmdBuild), tr("Build the stream"));
    rows += row(key(CmdShowBottomRight) + QStringLiteral(", ") + key(CmdShowTopLeft),
                tr("Show the Bottom/Right or the Top/Left page"));
    // These keys belong to the list and focus handling rather than to actions, so they are written
    // out literally.
    rows += row(QStringLiteral("F2, Enter"), tr("Edit the current cell of the line list"));
    rows += row(QStringLiteral("Left, Right"), tr("Move between the cells of a line"));
    rows += row(key(CmdDelete), tr("Delete the selected line"));
    rows += row(key(CmdUndo) + QStringLiteral(", ") + key(CmdRedo),
                tr("Undo or redo the last change of the page's lines or style"));
    rows += row(QStringLiteral("Tab"), tr("Move between the line list, the preview and the style"));
    rows += row(key(CmdExit), tr("Quit"));
    return tr("<p>Open a script into each page, pick a line to see it on the frame, change the "
              "style on the right, then build.</p>") +
           QStringLiteral("<table cellspacing=\"6\">") + rows + QStringLiteral("</table>");
}

void CMainFrame::ShowHelp()
{
    QMessageBox box(QMessageBox::NoIcon, tr("Tandeo Help"), HelpText(), QMessageBox::Close, this);
    // Rich text is needed so that the table markup is drawn and not shown as text.
    box.setTextFormat(Qt::RichText);
    box.exec();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // During a build the window stays until the build has stopped; the app
    // closes it then.
    if (app_->IsBuilding()) {
        app_->AskStopBuildAndQuit();
        event->ignore();
        return;
    }
    // The save prompt is asked only once. After Shutdown sets closing_, a later close event is
    // accepted without asking again. MaybeSave returning false keeps the window open.
    if (!closing_) {
        if (!app_->Project()->MaybeSave()) {
            event->ignore();
            return;
        }
        closing_ = true;
        app_->Shutdown();
    }
    event->accept();
}

}  // namespace tandeo
