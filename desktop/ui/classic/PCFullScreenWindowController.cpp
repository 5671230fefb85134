#include "PCFullScreenWindowController.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLPresentationOptions.h"
#include "OBLPresenter.h"
#include "PCMovieControlWindowController.h"
#include "PCSettings.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyleHints>

#include <atomic>

namespace {

// Shared by every controller: the double click that entered belongs to
// whichever one it made.
std::atomic<OBLClock::TimePoint::rep> gLastEntry{0};

} // namespace

PCFullScreenWindow::PCFullScreenWindow(std::function<void()> cancelOperation)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_cancelOperation(std::move(cancelOperation))
{
    setObjectName(QStringLiteral("PCFullScreenWindow"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
}

void PCFullScreenWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_cancelOperation) {
        m_cancelOperation();
        return;
    }
    QWidget::keyPressEvent(event);
}

PCFullScreenWindowController::PCFullScreenWindowController()
{
    m_window = std::make_unique<PCFullScreenWindow>(
        [this] { later(std::chrono::milliseconds(0), &PCFullScreenWindowController::exitFullScreen); });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_window->setGeometry(screen->geometry());
    else
        m_window->setGeometry(QRect());
    m_exitObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATIONEXITFULLSCREEN), [this](const OBLNotification&) { exitFullScreen(); },
        OBLNotificationCenter::Delivery::MainThread);
}

PCFullScreenWindowController::~PCFullScreenWindowController()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_exitObserver);
    clearMovie();
    if (m_movieControlViewController) {
        if (m_movieControlViewController->controlDelegate() == this)
            m_movieControlViewController->setControlDelegate(nullptr);
        if (m_isMovieControlOwner)
            m_movieControlViewController->clearMovie();
    }
    if (m_movieView && m_movieView->qtMovieViewDelegate() == this)
        m_movieView->setQtMovieViewDelegate(nullptr);
    closeOverlayWindow();
    // A movie view lent by a page goes back to no one rather than with the
    // window: the page may still hold it.
    if (m_movieView && !m_isMovieViewOwner && m_movieView->window() == m_window.get()) {
        m_movieView->hide();
        m_movieView->setParent(nullptr);
    }
    m_movieControlViewController.reset();
}

OBLClock::TimePoint PCFullScreenWindowController::lastEntry()
{
    return OBLClock::TimePoint(OBLClock::TimePoint::duration(gLastEntry.load()));
}

QWidget* PCFullScreenWindowController::overlayWindow() const
{
    return m_movieControlWindowController ? m_movieControlWindowController->window() : nullptr;
}

void PCFullScreenWindowController::later(std::chrono::milliseconds delay,
                                         void (PCFullScreenWindowController::*step)())
{
    OBLPresenter::shared()->performAfterDelay(delay, [this, step] { (this->*step)(); }, this);
}

void PCFullScreenWindowController::enterFullScreen()
{
    const QRect frame(QPoint(0, 0), m_window->size());
    if (m_movieView) {
        m_movieView->setQtMovieViewDelegate(this);
        if (m_movieView->parentWidget() != m_window.get())
            m_movieView->setParent(m_window.get());
        m_movieView->setGeometry(frame);
        m_movieView->show();
    } else {
        auto* view = new PCQTMovieView(m_window.get());
        view->setGeometry(frame);
        m_movieView = view;
        view->setEditable(false);
        view->setFillColor(Qt::black);
        view->setControllerVisible(false);
        switch (PCSettings::videoPlaybackRatio()) {
        case 0:
            view->setPreservesAspectRatio(true);
            break;
        case 1:
            view->setPreservesAspectRatio(false);
            break;
        default:
            break;
        }
        view->setQtMovieViewDelegate(this);
        view->show();
        m_isMovieViewOwner = true;
    }

    if (!m_movieControlViewController) {
        m_movieControlViewController = OBLViewController::make<PCVideoControlViewController>();
        m_isMovieControlOwner = true;
        m_movieControlViewController->setMovieArray(m_movieArray);
        m_movieControlViewController->setMovieIndex(m_movieIndex);
        m_movieControlViewController->setMovieView(m_movieView);
    }

    m_movieControlWindowController = std::make_unique<PCMovieControlWindowController>();
    repositionOverlayWindow();

    QWidget* overlay = overlayWindow();
    QWidget* bar = m_movieControlViewController->view();
    bar->setParent(overlay);
    bar->setGeometry(QRect(QPoint(0, 0), overlay->size()));
    bar->show();
    m_movieControlViewController->activate();
    m_movieControlViewController->setVideoPlayMode(true);
    m_movieControlViewController->setControlDelegate(this);

    const auto options = OBLPresentationOptions::shared();
    m_savedPresentationOptions = options->presentationOptions();
    options->setPresentationOptions(FullScreenPresentationOptions);
    if (m_delegate)
        m_delegate->enterFullScreenMode(this);

    m_window->showFullScreen();
    m_window->activateWindow();
    m_movieControlWindowController->attachAbove(m_window.get());
    overlay->show();
    gLastEntry.store(OBLClock::current()->now().time_since_epoch().count());
}

void PCFullScreenWindowController::repositionOverlayWindow()
{
    QWidget* overlay = overlayWindow();
    if (!overlay)
        return;
    // A strip across the bottom of the screen (origin 0, 0 counted from the
    // bottom), the overlay's own height kept.
    const QRect full = m_window->geometry();
    const int height = overlay->height();
    overlay->setGeometry(full.x(), full.y() + full.height() - height, full.width(), height);
}

void PCFullScreenWindowController::closeOverlayWindow()
{
    if (!m_movieControlWindowController)
        return;
    // The bar is the page's: it must not go with the overlay.
    if (m_movieControlViewController && m_movieControlViewController->isViewLoaded()
        && m_movieControlViewController->view()->window() == overlayWindow())
        m_movieControlViewController->releaseViewFromParent();
    m_movieControlWindowController->close();
    m_movieControlWindowController.reset();
}

void PCFullScreenWindowController::clearMovie()
{
    // The movie's notifications go to the bar, which stops listening itself;
    // the controller listens to none of them.
}

void PCFullScreenWindowController::exitFullScreen()
{
    // The delegate may let go of this controller while it is told.
    const int saved = m_savedPresentationOptions;
    clearMovie();
    closeOverlayWindow();
    if (m_delegate)
        m_delegate->exitFullScreenMode(this);
    OBLPresentationOptions::shared()->setPresentationOptions(saved);
}

void PCFullScreenWindowController::finishFullScreen()
{
    clearMovie();
    closeOverlayWindow();
    later(std::chrono::milliseconds(10), &PCFullScreenWindowController::finishFullWindow);
    OBLPresentationOptions::shared()->setPresentationOptions(m_savedPresentationOptions);
}

void PCFullScreenWindowController::finishFullWindow()
{
    if (m_delegate)
        m_delegate->finishFullScreenMode(this);
}

void PCFullScreenWindowController::playMovie()
{
    if (m_movieControlViewController)
        m_movieControlViewController->playCurrentMovie();
}

void PCFullScreenWindowController::close()
{
    closeOverlayWindow();
    m_window->hide();
}

void PCFullScreenWindowController::exitFullScreenMode()
{
    later(std::chrono::milliseconds(100), &PCFullScreenWindowController::exitFullScreen);
}

void PCFullScreenWindowController::videoPlayingFinished()
{
    later(std::chrono::milliseconds(100), &PCFullScreenWindowController::finishFullScreen);
}

void PCFullScreenWindowController::movieViewDoubleClicked(PCQTMovieView*)
{
    // The double click that brought the movie here does not send it back.
    const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (OBLClock::current()->now() - lastEntry() < interval)
        return;
    later(std::chrono::milliseconds(0), &PCFullScreenWindowController::exitFullScreen);
}
