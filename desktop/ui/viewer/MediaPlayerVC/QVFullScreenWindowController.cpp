#include "QVFullScreenWindowController.h"

#include "OBLClock.h"
#include "OBLPresentationOptions.h"
#include "PCLogControl.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <functional>

namespace {

// Shared by every controller, as the double click that entered belongs to
// whichever one it made.
std::atomic<OBLClock::TimePoint::rep> gLastEntry{0};

void whiteBackground(QWidget* window)
{
    window->setAutoFillBackground(true);
    QPalette white = window->palette();
    white.setColor(QPalette::Window, Qt::white);
    window->setPalette(white);
}

// The full-screen window: it takes the keyboard, and Escape asks to leave.
class QVFullScreenWindow : public QWidget
{
public:
    explicit QVFullScreenWindow(std::function<void()> cancelOperation)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
        , m_cancelOperation(std::move(cancelOperation))
    {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && m_cancelOperation) {
            m_cancelOperation();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> m_cancelOperation;
};

// The controls' window: frameless whatever is asked, white, at half
// opacity, taking pointer moves. The pointer over it is in the band by
// definition, so entering it shows the controls even when they were
// invisible (the movie below sees no moves while it is covered).
class PCMovieControlWindow : public QWidget
{
public:
    PCMovieControlWindow(std::function<void()> entered, std::function<void()> cancelOperation)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
        , m_entered(std::move(entered))
        , m_cancelOperation(std::move(cancelOperation))
    {
        setObjectName(QStringLiteral("PCMovieControlWindowController"));
        whiteBackground(this);
        setWindowOpacity(QVFullScreenWindowController::ShownControlOpacity);
        setMouseTracking(true);
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        if (m_entered)
            m_entered();
        QWidget::enterEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && m_cancelOperation) {
            m_cancelOperation();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> m_entered;
    std::function<void()> m_cancelOperation;
};

} // namespace

QVFullScreenWindowController::QVFullScreenWindowController()
{
    const QPointer<QVFullScreenWindowController> self(this);
    m_window = std::make_unique<QVFullScreenWindow>([self] {
        if (self)
            self->exitFullScreenLater();
    });
    m_window->setObjectName(QStringLiteral("fullScreenWindow"));
    whiteBackground(m_window.get());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_window->setGeometry(screen->geometry());
}

QVFullScreenWindowController::~QVFullScreenWindowController()
{
    clearMovie();
    if (m_movieView && m_movieView->qtMovieViewDelegate() == this)
        m_movieView->setQtMovieViewDelegate(nullptr);
    if (m_videoPlayVC && m_videoPlayVC->playVCDelegate() == this)
        m_videoPlayVC->setPlayVCDelegate(nullptr);
    m_delegate = nullptr;
    m_movieView = nullptr;
    m_videoDetailVC = nullptr;
    m_videoPlayVC.reset();
    close();
}

OBLClock::TimePoint QVFullScreenWindowController::lastEntry()
{
    return OBLClock::TimePoint(OBLClock::TimePoint::duration(gLastEntry.load()));
}

void QVFullScreenWindowController::enterFullScreen()
{
    if (m_shown)
        return;
    m_shown = true;
    if (m_movieView) {
        m_movieView->setQtMovieViewDelegate(this);
        m_movieView->setParent(m_window.get());
        m_movieView->setGeometry(QRect(QPoint(0, 0), m_window->size()));
        m_movieView->show();
    }

    const QPointer<QVFullScreenWindowController> self(this);
    m_controlWindow = std::make_unique<PCMovieControlWindow>(
        [self] {
            if (self)
                self->showControlsFor(self->m_window->height() - 1);
        },
        [self] {
            if (self)
                self->exitFullScreenLater();
        });
    m_controlWindow->resize(m_window->width(), QVVideoPlayerViewController::ViewHeight);
    repositionOverlayWindow();
    if (m_videoPlayVC) {
        QWidget* controls = m_videoPlayVC->view();
        controls->setParent(m_controlWindow.get());
        controls->setGeometry(QRect(QPoint(0, 0), m_controlWindow->size()));
        m_videoPlayVC->setVideoPlayMode(1);
        m_videoPlayVC->setVideoPlayModeNormalImage();
        controls->show();
        m_videoPlayVC->setPlayVCDelegate(this);
    }

    const auto options = OBLPresentationOptions::shared();
    m_savedPresentationOptions = options->presentationOptions();
    options->setPresentationOptions(FullScreenPresentationOptions);
    if (m_delegate)
        m_delegate->enterFullScreenMode(this);

    m_window->showFullScreen();
    // The controls' window stays above the movie's: transient for it.
    m_controlWindow->winId();
    if (QWindow* handle = m_controlWindow->windowHandle())
        handle->setTransientParent(m_window->windowHandle());
    m_controlWindow->show();
    gLastEntry.store(OBLClock::current()->now().time_since_epoch().count());
}

void QVFullScreenWindowController::repositionOverlayWindow()
{
    if (!m_controlWindow)
        return;
    // Along the bottom edge (y 0 counted from the bottom), the window's own
    // height kept.
    const QRect full = m_window->geometry();
    const int height = m_controlWindow->height();
    m_controlWindow->setGeometry(full.x(), full.y() + full.height() - height, full.width(), height);
}

void QVFullScreenWindowController::clearMovie()
{
    // The movie's notifications reach the page, not this controller: there
    // is nothing of the movie's to stop listening to here.
}

void QVFullScreenWindowController::exitFullScreen()
{
    if (!m_shown)
        return;
    m_shown = false;
    clearMovie();
    if (m_movieView && m_movieView->qtMovieViewDelegate() == this)
        m_movieView->setQtMovieViewDelegate(nullptr);
    if (m_controlWindow)
        m_controlWindow->hide();
    // The page takes its views back out of the controls' window before it
    // goes: they would go with it otherwise.
    if (m_delegate)
        m_delegate->exitFullScreenMode(this);
    m_controlWindow.reset();
    OBLPresentationOptions::shared()->setPresentationOptions(m_savedPresentationOptions);
}

void QVFullScreenWindowController::exitFullScreenLater()
{
    QTimer::singleShot(0, this, [this] { exitFullScreen(); });
}

void QVFullScreenWindowController::close()
{
    if (m_controlWindow) {
        m_controlWindow->hide();
        // Views the page did not take back go with the window; the controls
        // then make their view anew.
        m_controlWindow.reset();
    }
    if (m_window)
        m_window->hide();
}

void QVFullScreenWindowController::showControlsFor(int windowY)
{
    if (!m_shown || !m_controlWindow || !m_videoPlayVC)
        return;
    // Counted from the bottom edge, as the band is.
    const int fromBottom = m_window->height() - windowY;
    if (fromBottom <= m_videoPlayVC->view()->height()) {
        PCLogControl::outputLog("mouse enter videoPlayVC, show play bar");
        m_controlWindow->setWindowOpacity(ShownControlOpacity);
    } else {
        PCLogControl::outputLog("mouse exit videoPlayVC, hidden play bar");
        m_controlWindow->setWindowOpacity(HiddenControlOpacity);
    }
}

void QVFullScreenWindowController::playVideoAction(QObject* sender)
{
    if (m_videoDetailVC)
        m_videoDetailVC->playVideoAction(sender);
}

void QVFullScreenWindowController::pauseVideoAction(QObject* sender)
{
    if (m_videoDetailVC)
        m_videoDetailVC->pauseVideoAction(sender);
}

void QVFullScreenWindowController::muteVideoAction(QObject* sender)
{
    if (m_videoDetailVC)
        m_videoDetailVC->muteVideoAction(sender);
}

void QVFullScreenWindowController::seekVideoAction(QObject* sender, double value)
{
    if (m_videoDetailVC)
        m_videoDetailVC->seekVideoAction(sender, value);
}

void QVFullScreenWindowController::volumeVideoAction(QObject* sender, double value)
{
    if (m_videoDetailVC)
        m_videoDetailVC->volumeVideoAction(sender, value);
}

void QVFullScreenWindowController::enterFullScreenAction(QObject* sender)
{
    if (m_videoDetailVC)
        m_videoDetailVC->enterFullScreenAction(sender);
}

void QVFullScreenWindowController::exitFullScreenAction(QObject*)
{
    exitFullScreenLater();
}

bool QVFullScreenWindowController::answers(PCQTMovieViewDelegate::Method) const
{
    return true;
}

void QVFullScreenWindowController::movieViewDoubleClicked(PCQTMovieView*)
{
    // The double click that brought the movie here does not send it back.
    const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (OBLClock::current()->now() - lastEntry() < interval)
        return;
    exitFullScreenLater();
}

void QVFullScreenWindowController::movieViewMouseMoved(PCQTMovieView* view, QMouseEvent* event)
{
    if (!view || !event)
        return;
    showControlsFor(view->mapTo(m_window.get(), event->position().toPoint()).y());
}

void QVFullScreenWindowController::movieViewMouseEntered(PCQTMovieView*, QEvent*) {}

void QVFullScreenWindowController::movieViewMouseExited(PCQTMovieView*, QEvent*) {}
