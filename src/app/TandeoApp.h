#pragma once
// The application: its settings, the main window with the two pages, and
// the commands that act on both pages.

#include "builder/BuildJob.h"
#include "platform/Version.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace tandeo {

class CMainFrame;
class CSupView;
class CTandeoView;
class CMessageBoxes;
class CProgressWnd;
class CDesktopDialogs;
class CProjectDocument;

// The maker, product and version the window shows.
inline constexpr const char* MakerName = "Korvane";
inline constexpr const char* ProductName = "Tandeo";
inline constexpr const char* FileVersion = TandeoVersion;

// The view ratio list: labels and zoom factors. The last entry, "Fit",
// shows the whole frame whatever the size of the preview; its factor is 0.
inline constexpr int ViewRatioCount = 6;
inline constexpr int ViewRatioFit = 5;
QString ViewRatioLabel(int index);
float ViewRatioFactor(int index);

// The colour matrix list: "Automatic", "BT.601", "BT.709", at the positions
// of EMatrixChoice.
inline constexpr int ColourMatrixCount = 3;
const char* ColourMatrixLabel(int index);

class CTandeoApp : public QObject {
    Q_OBJECT
public:
    // `desktopDialogs` installs the desktop's message boxes and choosers
    // for the life of the application; tests install their own.
    explicit CTandeoApp(bool desktopDialogs = true);
    ~CTandeoApp() override;

    // Makes the main window, loads the settings, applies the restored list
    // selections and the background, and shows the window.
    void Start();
    // Saves the window layout and the settings; the main window closes.
    void Shutdown();

    CMainFrame* MainFrame() const { return frame_.get(); }
    CProjectDocument* Project() const { return project_.get(); }
    CTandeoView* View() const;

    // The page commands.
    void OpenPageSource(CSupView* page);
    // Opens `path` into `page` as if it had been picked in the open dialog.
    void OpenPageSourceFile(CSupView* page, const QString& path);
    // The files named on the command line or by the desktop: a project
    // (".tandeo") opens into both pages; scripts go to the bottom/right
    // page, then to the top/left one. Files beyond those are ignored.
    void OpenFiles(const QStringList& paths);
    void ApplyVideoSize(int index);
    void ApplyFrameRate(int index);
    // The palette matrix of the next builds; previews are not affected.
    void ApplyColourMatrix(int index);
    void ApplyViewRatio(int index);
    // `bgr` is 0x00BBGGRR.
    void SetBackgroundColor(std::uint32_t bgr);
    void SetBackgroundImage();
    void OnBuild();
    // Whether a build runs (its progress window is up).
    bool IsBuilding() const;
    // Asked when the window is closed during a build: true when the user
    // chose to stop it, which then ends the build (leaving no file) and
    // closes the window once the build has stopped.
    bool AskStopBuildAndQuit();

    // Edits not yet saved in a project: the window asks before they go.
    bool HasUnsavedChanges() const;

    void LoadSettings();
    void SaveSettings();

    int videoSizeIndex = 0;
    int frameRateIndex = 0;
    int viewRatioIndex = ViewRatioFit;
    EMatrixChoice colourMatrix = EMatrixChoice::Automatic;
    // Each preview draws the other script's lines of the same moment.
    bool showBothSources = true;
    void SetShowBothSources(bool on);
    bool bgMode = false;
    std::uint32_t bgColor = 0x808000;  // 0x00BBGGRR
    QString bgFile;

private:
    void ApplyBackground();
    // Repairs the times of the page's source at the current frame rate and
    // shows its lines and marks again, the selected line still selected.
    void RepairPageTimes(CSupView* page);

    std::unique_ptr<CMessageBoxes> messages_;
    std::unique_ptr<CDesktopDialogs> dialogs_;
    std::unique_ptr<CProjectDocument> project_;
    std::unique_ptr<CMainFrame> frame_;
    CProgressWnd* building_ = nullptr;
    bool quitAfterBuild_ = false;
};

}  // namespace tandeo
