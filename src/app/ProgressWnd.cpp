#include "app/ProgressWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace tandeo {

namespace {

constexpr int Margin = 10;
// The text area's right edge before the window is widened to fit it.
constexpr int TextRight = 540;
constexpr int MinClientWidth = 560;

constexpr Qt::WindowFlags WindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowCloseButtonHint;

}  // namespace

CProgressWnd::CProgressWnd(QWidget* owner, const QString& title)
    : QWidget(owner, WindowFlags), owner_(owner)
{
    title_ = title;
    // Closing the progress window must never end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    if (owner == nullptr)
        return;
    // The owner deletes its children; this window usually lives on the
    // caller's stack, so leave the owner before it goes.
    connect(owner, &QObject::destroyed, this, [this] {
        setParent(nullptr, WindowFlags);
        hide();
    });
    Create(title);
}

CProgressWnd::~CProgressWnd()
{
    // Never leave the owner's chain disabled behind us.
    DestroyWindow();
}

bool CProgressWnd::Create(const QString& title)
{
    title_ = title;
    percent_ = 0;
    if (owner_ == nullptr)
        return false;
    setWindowTitle(title_);
    if (created_)
        return true;

    setFont(QApplication::font("QMessageBox"));
    setCursor(Qt::BusyCursor);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    progressBar_ = std::make_unique<QProgressBar>(this);
    progressBar_->setRange(lower_, upper_);
    progressBar_->setValue(lower_);
    cancelButton_ = std::make_unique<QPushButton>(cancelCaption_, this);
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_.get(), &QPushButton::clicked, this, [this] { RequestCancel(); });

    created_ = true;
    Layout();
    CentreOverOwner();
    raise();
    Show();
    return true;
}

void CProgressWnd::Layout()
{
    const QFontMetrics metrics(font());

    QString sample = QStringLiteral("M");
    for (int line = 1; line < textLines_; ++line)
        sample += QStringLiteral("\nM");
    const QRect measured = metrics.boundingRect(QRect(Margin, Margin, TextRight - Margin, 0),
                                                Qt::AlignLeft | Qt::AlignTop, sample);
    const int textWidth = std::max(TextRight - Margin, measured.width());
    const int clientWidth = std::max(MinClientWidth, textWidth + 2 * Margin);
    textArea_ = QRect(Margin, Margin, clientWidth - 2 * Margin, measured.height());
    const int textRight = textArea_.x() + textArea_.width();
    const int textBottom = textArea_.y() + textArea_.height();

    // The caption's extent with room around it, sized by the style's edges.
    const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QSize extent = metrics.size(Qt::TextSingleLine, cancelCaption_ + QStringLiteral("  "));
    const int buttonWidth = extent.width() + 11 * edge;
    const int buttonHeight = extent.height() + 5 * edge;

    const int barTop = textBottom + Margin;
    progressBar_->setGeometry(textArea_.x(), barTop, textArea_.width(), buttonHeight);
    const int buttonTop = barTop + buttonHeight + Margin;
    cancelButton_->setGeometry(textRight - buttonWidth, buttonTop, buttonWidth, buttonHeight);

    setFixedSize(clientWidth, buttonTop + buttonHeight + Margin);
}

void CProgressWnd::CentreOverOwner()
{
    // Client areas, not frames: the frame is unknown until the window manager
    // has shown the window.
    const QWidget* anchor = owner_->window();
    QRect client(QPoint(0, 0), size());
    client.moveCenter(anchor->geometry().center());
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        client.moveLeft(std::max(available.left(),
                                 std::min(client.left(), available.right() - client.width() + 1)));
        client.moveTop(std::max(available.top(),
                                std::min(client.top(), available.bottom() - client.height() + 1)));
    }
    setGeometry(client);
}

void CProgressWnd::Show()
{
    // Once cancelled the window stays hidden until it is destroyed.
    if (!created_ || cancelled_)
        return;
    if (!isVisible())
        show();
    cancelButton_->show();
    update(textArea_);
    if (firstShow_) {
        update();
        QElapsedTimer clock;
        clock.start();
        startTicks_ = static_cast<std::uint32_t>(clock.msecsSinceReference());
        firstShow_ = false;
    }
}

void CProgressWnd::GoModal(QWidget* owner)
{
    if (!created_ && !Create(QStringLiteral("Progress")))
        return;
    // A second call would find the chain already disabled and forget what
    // to enable again.
    if (modal_)
        return;
    QWidget* top = nullptr;
    for (QWidget* window = owner; window != nullptr && window->isEnabled();
         window = window->parentWidget())
        top = window;
    if (top != nullptr)
        top->setEnabled(false);
    disabledWindow_ = top;
    // Disabling the owner disabled this window too, being its child.
    setEnabled(true);
    modal_ = true;
}

bool CProgressWnd::OnProgress(const SBuildProgress& progress)
{
    if (!created_)
        return !cancelled_;
    switch (progress.phase) {
    case EProgressPhase::Progress:
        if (progress.linesTotal > 0) {
            QElapsedTimer clock;
            clock.start();
            const qint64 now = clock.msecsSinceReference();
            if (linesClock_ < 0)
                linesClock_ = now;
            detail_ = LinesText(progress.linesDone, progress.linesTotal, now - linesClock_);
            update(textArea_);
        }
        SetPos(progress.percent);
        break;
    case EProgressPhase::Starting:
        // Paths differ by case on this system, so compare them exactly.
        if (progress.fileName != statusText_)
            SetText(progress.fileName);
        Show();
        Pump();
        break;
    }
    return !cancelled_;
}

std::int32_t CProgressWnd::Callback(void* context, const SBuildProgress& progress)
{
    auto* window = static_cast<CProgressWnd*>(context);
    if (window == nullptr)
        return 1;
    return window->OnProgress(progress) ? 1 : 0;
}

void CProgressWnd::SetPos(int position)
{
    if (!created_)
        return;
    Show();
    position_ = position;
    percent_ = lower_ < upper_
                   ? static_cast<int>(
                         static_cast<double>(position - lower_) * 100.0 / (upper_ - lower_) + 0.5)
                   : 0;
    if (percent_ != lastPercent_ || percent_ == 0) {
        lastPercent_ = percent_;
        // One pass, so a "%1" in the title stays as it is.
        setWindowTitle(QStringLiteral("%1 [%2%]").arg(title_, QString::number(percent_)));
    }
    progressBar_->setValue(std::clamp(position, lower_, upper_));
    // The last reports come just before the window goes; skip their pumping.
    if (position < 99)
        Pump();
}

void CProgressWnd::SetText(const QString& text)
{
    int length = std::min<int>(text.size(), MaxTextLength);
    // Do not keep half of a surrogate pair.
    if (length < text.size() && length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    statusText_ = text.left(length);
    if (created_)
        update(textArea_);
}

QString CProgressWnd::LinesText(int done, int total, qint64 elapsedMs)
{
    const QLocale locale;
    QString text =
        tr("Line %1 of %2").arg(locale.toString(std::min(done + 1, total)), locale.toString(total));
    if (done <= 0 || elapsedMs < 1000 || done >= total)
        return text;
    const qint64 left = (elapsedMs * (total - done) / done + 999) / 1000;
    const QString time =
        left < 60 ? tr("%1 s").arg(left) : tr("%1 min %2 s").arg(left / 60).arg(left % 60);
    return tr("%1, about %2 left").arg(text, time);
}

QString CProgressWnd::ShownText() const
{
    if (!created_)
        return {};
    return fontMetrics().elidedText(statusText_, Qt::ElideMiddle, textArea_.width());
}

void CProgressWnd::Pump()
{
    if (!created_ || pumping_)
        return;
    // Take the focus back within the application, never from another one.
    if (modal_ && isVisible() && QApplication::activeWindow() != nullptr && !isActiveWindow())
        activateWindow();
    if (cancelled_)
        return;

    QCoreApplication* app = QCoreApplication::instance();
    pumping_ = true;
    app->installEventFilter(this);
    QCoreApplication::processEvents();
    app->removeEventFilter(this);
    pumping_ = false;

    // A quit held back while the build runs ends the application once the
    // build has returned to the event loop.
    if (quitRequested_) {
        quitRequested_ = false;
        QCoreApplication::postEvent(app, new QEvent(QEvent::Quit));
    }
}

bool CProgressWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (pumping_) {
        switch (event->type()) {
        case QEvent::Quit:
            // Quitting now would close the windows under the running build.
            quitRequested_ = true;
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                RequestCancel();
            break;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (modal_ && mouse->button() == Qt::LeftButton &&
                IsOverCancel(mouse->globalPosition()))
                RequestCancel();
            break;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool CProgressWnd::IsOverCancel(const QPointF& globalPos) const
{
    if (cancelButton_ == nullptr || !cancelButton_->isVisible())
        return false;
    const QRect screenRect(cancelButton_->mapToGlobal(QPoint(0, 0)), cancelButton_->size());
    return screenRect.contains(globalPos.toPoint());
}

void CProgressWnd::RequestCancel()
{
    if (!created_ || cancelled_)
        return;
    if (modal_)
        close();
    // A window that never reached the screen answers close() without an event.
    if (!cancelled_)
        Cancel();
}

void CProgressWnd::Cancel()
{
    cancelled_ = true;
    if (isVisible())
        hide();
    if (owner_ != nullptr) {
        QWidget* window = owner_->window();
        window->raise();
        window->activateWindow();
    }
}

void CProgressWnd::DestroyWindow()
{
    if (modal_) {
        modal_ = false;
        // Enable the chain first, so the window manager hands the focus back
        // to it when this window goes.
        if (disabledWindow_ != nullptr)
            disabledWindow_->setEnabled(true);
        disabledWindow_ = nullptr;
    }
    if (!created_)
        return;
    destroying_ = true;
    close();
    hide();
    cancelButton_.reset();
    progressBar_.reset();
    created_ = false;
    destroying_ = false;
}

void CProgressWnd::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!created_)
        return;
    QPainter painter(this);
    painter.fillRect(textArea_, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textArea_, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ShownText());
    if (!detail_.isEmpty())
        painter.drawText(textArea_.adjusted(0, fontMetrics().lineSpacing(), 0, 0),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, detail_);
}

void CProgressWnd::closeEvent(QCloseEvent* event)
{
    if (destroying_ || !created_) {
        event->accept();
        return;
    }
    // The window manager's close button, Esc and Cancel all mean stop.
    event->ignore();
    Cancel();
}

void CProgressWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        RequestCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace tandeo
