#include "QVFullScreenWindowController.h"

#include "OBLClock.h"
#include "OBLPresentationOptions.h"
#include "PCLogControl.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>

#include <functional>

namespace {

// A window that leaves full screen on Escape.
class QVEscapeWindow : public QWidget
{
public:
    QVEscapeWindow(Qt::WindowFlags flags, std::function<void()> escape)
        : QWidget(nullptr, flags)
        , m_escape(std::move(escape))
    {
    }
    std::function<void()> left;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && m_escape) {
            m_escape();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        if (left)
            left();
        QWidget::leaveEvent(event);
    }

private:
    std::function<void()> m_escape;
};

} // namespace

QVFullScreenWindowController::QVFullScreenWindowController()
{
    const QPointer<QVFullScreenWindowController> self(this);
    const auto escape = [self] {
        if (self)
            self->exitFullScreen();
    };
    m_window = std::make_unique<QVEscapeWindow>(Qt::Window | Qt::FramelessWindowHint, escape);
    m_window->setObjectName(QStringLiteral("fullScreenWindow"));
    m_window->setAutoFillBackground(true);
    QPalette white = m_window->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(white);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_window->setGeometry(screen->geometry());
}

QVFullScreenWindowController::~QVFullScreenWindowController()
{
    if (m_movieView)
        m_movieView->setQtMovieViewDelegate(nullptr);
    if (m_videoPlayVC && m_videoPlayVC->playVCDelegate() == this)
        m_videoPlayVC->setPlayVCDelegate(nullptr);
    close();
}

void QVFullScreenWindowController::enterFullScreen()
{
    if (m_shown)
        return;
    m_shown = true;
    const QRect screen = m_window->geometry();
    if (m_movieView) {
        m_movieView->setParent(m_window.get());
        m_movieView->setGeometry(QRect(QPoint(0, 0), screen.size()));
        m_movieView->setQtMovieViewDelegate(this);
        m_movieView->show();
    }

    const QPointer<QVFullScreenWindowController> self(this);
    auto controlWindow = std::make_unique<QVEscapeWindow>(Qt::Tool | Qt::FramelessWindowHint, [self] {
        if (self)
            self->exitFullScreen();
    });
    controlWindow->left = [self] {
        if (self)
            self->trackPointer(QCursor::pos());
    };
    m_controlWindow = std::move(controlWindow);
    m_controlWindow->setObjectName(QStringLiteral("PCMovieControlWindowController"));
    m_controlWindow->setWindowOpacity(0.5);
    m_controlWindow->setGeometry(controlArea());
    if (m_videoPlayVC) {
        QWidget* controls = m_videoPlayVC->view();
        controls->setParent(m_controlWindow.get());
        controls->setGeometry(QRect(QPoint(0, 0), m_controlWindow->size()));
        controls->show();
        m_videoPlayVC->setVideoPlayMode(1);
        m_videoPlayVC->setPlayVCDelegate(this);
    }

    const auto options = OBLPresentationOptions::shared();
    m_savedPresentationOptions = options->presentationOptions();
    options->setPresentationOptions(FullScreenPresentationOptions);
    if (m_delegate)
        m_delegate->enterFullScreenMode(this);

    m_window->showFullScreen();
    // The controls' window stays above the movie's: a tool window of it.
    m_controlWindow->winId();
    if (QWindow* handle = m_controlWindow->windowHandle())
        handle->setTransientParent(m_window->windowHandle());
    m_enteredAt = OBLClock::current()->now();
    trackPointer(QCursor::pos());
}

void QVFullScreenWindowController::exitFullScreen()
{
    if (!m_shown)
        return;
    m_shown = false;
    if (m_movieView)
        m_movieView->setQtMovieViewDelegate(nullptr);
    if (m_controlWindow)
        m_controlWindow->hide();
    if (m_delegate)
        m_delegate->exitFullScreenMode(this);
    OBLPresentationOptions::shared()->setPresentationOptions(m_savedPresentationOptions);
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

void QVFullScreenWindowController::trackPointer(const QPoint& globalPoint)
{
    if (!m_shown || !m_controlWindow)
        return;
    const bool over = controlArea().contains(globalPoint);
    if (over && !m_controlWindow->isVisible())
        m_controlWindow->show();
    else if (!over && m_controlWindow->isVisible())
        m_controlWindow->hide();
}

QRect QVFullScreenWindowController::controlArea() const
{
    const QRect screen = m_window->geometry();
    const int width = qMin(screen.width(), 640);
    const int height = QVVideoPlayerViewController::ViewHeight;
    return QRect(screen.x() + (screen.width() - width) / 2, screen.bottom() - height - 40 + 1, width, height);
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

void QVFullScreenWindowController::exitFullScreenAction(QObject* sender)
{
    if (m_videoDetailVC)
        m_videoDetailVC->exitFullScreenAction(sender);
    exitFullScreen();
}

void QVFullScreenWindowController::movieViewDoubleClicked(PCQTMovieView*)
{
    // The double click that brought the movie here does not send it back.
    const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (OBLClock::current()->now() - m_enteredAt <= interval)
        return;
    exitFullScreen();
}

void QVFullScreenWindowController::movieViewMouseMoved(PCQTMovieView*)
{
    trackPointer(QCursor::pos());
}
