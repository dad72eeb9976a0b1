#pragma once
// The small window shown while a stream is built: a title with the
// percentage, the status text (the output path), a bar and a Cancel button.
//
// The builder runs on the user-interface thread and reports through
// Callback; each report answers go on or stop, and pumps the waiting events
// so the window (and only the window, while modal) stays responsive:
//
//     CProgressWnd progress(mainWindow, "Building");
//     progress.GoModal(mainWindow);
//     job.progressContext = &progress;
//     job.progressCallback = CProgressWnd::Callback;
//     CSubBuilder().Build(...);
//     progress.DestroyWindow();
//
// Without an owner nothing is created: GoModal does nothing and reports are
// only answered, without pumping.

#include "builder/BuildJob.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QProgressBar;
class QPushButton;

namespace tandeo {

class CProgressWnd : public QWidget {
    Q_OBJECT

public:
    // The longest status text kept.
    static constexpr int MaxTextLength = 4095;

    CProgressWnd(QWidget* owner, const QString& title);
    ~CProgressWnd() override;

    // Creates and shows the window over its owner; false without an owner.
    bool Create(const QString& title);
    // Disables the top of the owner's enabled parent chain until
    // DestroyWindow. A second call keeps the chain of the first.
    void GoModal(QWidget* owner);

    // Progress: position = percent, and the lines done of all when the
    // report counts them; Starting: status text = fileName. Returns false
    // once the user has cancelled.
    bool OnProgress(const SBuildProgress& progress);
    // The builder's callback; context is the CProgressWnd. 1 = go on.
    static std::int32_t Callback(void* context, const SBuildProgress& progress);

    // Position in 0..100; the title shows "<title> [<percent>%]". Events are
    // pumped below 99, so the last reports of a build cost nothing.
    void SetPos(int position);
    void SetText(const QString& text);
    // Lets the waiting events through; Esc or a left click on Cancel cancels.
    void Pump();
    void Cancel();
    // Ends the modal state (enables the chain again) and closes the window.
    void DestroyWindow();

    bool IsCreated() const { return created_; }
    bool IsCancelled() const { return cancelled_; }
    bool IsModal() const { return modal_; }
    int Position() const { return position_; }
    int Percent() const { return percent_; }
    const QString& Title() const { return title_; }
    const QString& StatusText() const { return statusText_; }
    // The status text as drawn: shortened in the middle to fit the text area.
    QString ShownText() const;
    // The line under it: how many lines are drawn and the time left.
    const QString& DetailText() const { return detail_; }
    // "Line 120 of 1,433, about 12 s left": the time left is the time taken
    // so far scaled to the lines still to draw, once a second has passed.
    static QString LinesText(int done, int total, qint64 elapsedMs);
    QRect TextArea() const { return textArea_; }
    QWidget* DisabledWindow() const { return disabledWindow_; }
    QProgressBar* ProgressBar() const { return progressBar_.get(); }
    QPushButton* CancelButton() const { return cancelButton_.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void CentreOverOwner();
    void Show();
    // Cancels through the close request while modal, as the window manager's
    // close button does, else directly.
    void RequestCancel();
    bool IsOverCancel(const QPointF& globalPos) const;

    QPointer<QWidget> owner_;
    std::unique_ptr<QProgressBar> progressBar_;
    std::unique_ptr<QPushButton> cancelButton_;
    QPointer<QWidget> disabledWindow_;
    QRect textArea_;
    bool created_ = false;
    bool cancelled_ = false;
    bool modal_ = false;
    bool firstShow_ = true;
    bool pumping_ = false;
    bool quitRequested_ = false;
    bool destroying_ = false;
    int position_ = 0;
    int lastPercent_ = 0;
    int upper_ = 100;
    int lower_ = 0;
    int textLines_ = 4;
    int percent_ = 0;
    std::uint32_t startTicks_ = 0;
    QString title_ = QStringLiteral("Progress");
    QString statusText_;
    QString detail_;
    qint64 linesClock_ = -1;  // ms since the reference when lines were first counted
    QString cancelCaption_ = QStringLiteral(" %1 ").arg(tr("Cancel"));
};

}  // namespace tandeo
