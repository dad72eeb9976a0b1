#pragma once
// The main window: menus, the "Standard" toolbar with its four lists and
// the background colour button, the status bar, and the tab view.

#include <QMainWindow>

#include <cstdint>
#include <map>

class QAction;
class QComboBox;
class QLabel;
class QToolButton;
class QUndoGroup;

namespace tandeo {

class CTandeoApp;
class CTandeoView;

// The commands of the window, by their numbers.
enum ECommand : int {
    CmdVideoSize = 32771,
    CmdViewRatio = 32772,
    CmdBuild = 32773,
    CmdOpenTopLeft = 32774,
    CmdWebSite = 32775,
    CmdOpenBottomRight = 32776,
    CmdFadeAll = 32777,
    CmdFadeNone = 32778,
    CmdAppendImage = 32779,
    CmdInsertImage = 32780,
    CmdDelete = 32781,
    CmdBackgroundColour = 32782,
    CmdForums = 32783,
    CmdBackgroundImage = 32784,
    CmdFrameRate = 32785,
    CmdColourMatrix = 32786,
    CmdOverlaps = 32787,
    CmdHelpContents = 32788,
    CmdShowBottomRight = 32789,
    CmdShowTopLeft = 32790,
    CmdUndo = 32791,
    CmdRedo = 32792,
    CmdOpenProject = 32793,
    CmdSaveProject = 32794,
    CmdSaveProjectAs = 32795,
    CmdExportSource = 32796,
    CmdShowBothSources = 32797,
    CmdAbout = 57664,
    CmdExit = 57665,
    CmdStatusBar = 59393,
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CTandeoApp* app);
    ~CMainFrame() override;

    CTandeoView* View() const { return view_; }
    QAction* Action(ECommand command) const;
    QComboBox* VideoSizeList() const { return videoSizes_; }
    QComboBox* FrameRateList() const { return frameRates_; }
    QComboBox* ColourMatrixList() const { return colourMatrices_; }
    QComboBox* ViewRatioList() const { return viewRatios_; }
    QComboBox* OverlapList() const { return overlaps_; }
    QToolButton* BackgroundColourButton() const { return colourButton_; }
    QLabel* VersionPane() const { return version_; }

    // Enables the commands by the state of the pages.
    void UpdateCommands();
    // "<the project's name, or the active page's path>[*] - Tandeo", the
    // mark shown while there are unsaved changes.
    void UpdateTitle();
    // The colour the background button shows and applies (0x00BBGGRR).
    void ShowBackgroundColour(std::uint32_t bgr);
    std::uint32_t ButtonColour() const { return buttonColour_; }

    // The window and toolbar layout with the four list selections.
    void SaveLayout() const;
    // Brings the window back fitted to the screen it opens on.
    void RestoreLayout();
    // Makes the window no larger than the screen under it and moves it
    // inside that screen.
    void FitToScreen();

    void ShowAbout();
    // The keys and the ways of working, in a box.
    void ShowHelp();
    QString HelpText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* AddCommand(ECommand command, const QString& text, const QIcon& icon);
    void MakeMenus();
    void MakeToolBar();
    // The keyboard goes back to the list of the page shown.
    void FocusList();

    CTandeoApp* app_;
    CTandeoView* view_;
    // The edits of the page shown are the ones undo and redo reach.
    QUndoGroup* history_;
    std::map<int, QAction*> actions_;
    QComboBox* videoSizes_ = nullptr;
    QComboBox* frameRates_ = nullptr;
    QComboBox* colourMatrices_ = nullptr;
    QComboBox* overlaps_ = nullptr;
    QComboBox* viewRatios_ = nullptr;
    QToolButton* colourButton_ = nullptr;
    QLabel* version_ = nullptr;
    std::uint32_t buttonColour_ = 0x808000;
    bool closing_ = false;
};

// The address of the maker's web site and of its forums.
QString WebSiteAddress();
QString ForumsAddress();

}  // namespace tandeo
