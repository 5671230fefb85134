#include "PCQuovaVideoViewController.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLViewFrame.h"
#include "PCLogControl.h"
#include "PCMovieParser.h"
#include "PCQuovaNotifications.h"
#include "PCQuovaVideoProcessSlider.h"
#include "PCQuovaVideoWindow.h"
#include "QVMoviePlayerPort.h"

#include <QCursor>
#include <QEvent>
#include <QVBoxLayout>

PCQuovaVideoViewController::PCQuovaVideoViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto self = QPointer<PCQuovaVideoViewController>(this);
    m_observers.append(center->addObserver(
        QString::fromLatin1(QUOVAVIDEOPROCESSDRAG),
        [self](const OBLNotification& n) {
            if (self)
                self->quovaVideoProgressDraged(n);
        },
        OBLNotificationCenter::Delivery::MainThread));
    m_observers.append(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_QUOVA_BUTTON),
        [self](const OBLNotification&) {
            if (self)
                self->quovaState();
        },
        OBLNotificationCenter::Delivery::MainThread));
    m_observers.append(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_QUOVA_ACTIVE),
        [self](const OBLNotification&) {
            if (self)
                self->quovaStateOn();
        },
        OBLNotificationCenter::Delivery::MainThread));
}

PCQuovaVideoViewController::~PCQuovaVideoViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const quint64 id : std::as_const(m_observers))
        center->removeObserver(id);
    stopMovieTimer();
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    if (m_movieView)
        m_movieView->setQuovaMovieViewDelegate(nullptr);
    releaseMovie();
    delete m_quovaVideoWindow.data();
}

QRectF PCQuovaVideoViewController::progressWindowFrame(const QRectF& windowFrame, const QRectF& superviewFrame,
                                                       const QRectF& viewFrame)
{
    return QRectF(windowFrame.x() + superviewFrame.x() + viewFrame.x(),
                  windowFrame.y() + superviewFrame.y() + viewFrame.y() + viewFrame.height() + 70 - 40,
                  viewFrame.width(), WindowHeight);
}

std::unique_ptr<QWidget> PCQuovaVideoViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("PCQuovaVideoViewController"));
    view->resize(640, 480);
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_movieView = new PCQuovaMovieView(view.get());
    layout->addWidget(m_movieView);
    m_movieView->setQuovaMovieViewDelegate(this);
    m_movieView->setControllerVisible(false);
    // Attached to the movie's window when first shown.
    m_quovaVideoWindow = new PCQuovaVideoWindow;
    m_quovaVideoWindow->setAlphaValue(0);
    return view;
}

PCQuovaMovieView* PCQuovaVideoViewController::movieView()
{
    view();
    return m_movieView;
}

PCQuovaVideoWindow* PCQuovaVideoViewController::quovaVideoWindow()
{
    view();
    return m_quovaVideoWindow;
}

void PCQuovaVideoViewController::setIsPlayFinished(bool finished)
{
    m_isPlayFinished = finished;
    if (m_movieView)
        m_movieView->setIsPlayFinished(finished);
}

void PCQuovaVideoViewController::releaseMovie()
{
    if (m_movieView)
        m_movieView->setMovie(nullptr);
    if (!m_movie)
        return;
    disconnect(m_movie.get(), nullptr, this, nullptr);
    m_movie->close();
    m_movie.release()->deleteLater();
}

bool PCQuovaVideoViewController::loadMovie(const QString& path)
{
    // The previous movie's timer ends first and quietly: the new movie
    // starts unfinished, its progress window following the pointer.
    stopMovieTimer();
    setIsPlayFinished(false);
    m_quovaing = 1;
    PCMovieParser parser(path);
    std::unique_ptr<QVMoviePlayerPort> opened =
        !path.isEmpty() && parser.open() ? QVMoviePlayerPort::create() : nullptr;
    if (!opened) {
        m_isSupport = 0;
        return false;
    }
    m_isSupport = 1;
    releaseMovie();
    m_movie = std::move(opened);
    m_movie->open(path);
    movieView()->setMovie(m_movie.get());
    connect(m_movie.get(), &QVMoviePlayerPort::loadStateChanged, this,
            [this] { movieState(MovieNotification::Other); });
    connect(m_movie.get(), &QVMoviePlayerPort::playingChanged, this,
            [this] { movieState(MovieNotification::Other); });
    connect(m_movie.get(), &QVMoviePlayerPort::reachedEnd, this, [this] { movieState(MovieNotification::DidEnd); });
    m_movie->play();
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA_DELETESTATE), 0));
    m_movieDuration = parser.getMovieDuration();
    disCloseTimer();
    m_timerClock = OBLClock::current();
    m_movieTimer = m_timerClock->startTimer(
        ProgressInterval, OBLClock::TimerThread::Main,
        [self = QPointer<PCQuovaVideoViewController>(this)] {
            if (self)
                self->setMovieProcess();
        },
        ProgressInterval);
    return true;
}

void PCQuovaVideoViewController::setMovieProcess()
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(
        QString::fromLatin1(QUOVAVIDEOPROCESS),
        {{QString::fromLatin1(kQuovaCurrentTime), float(m_movie ? m_movie->position() : 0.0)},
         {QString::fromLatin1(kQuovaTotalTime), float(m_movieDuration)}}));
    PCLogControl::outputLog("PCQuovaVideoViewController:setMovieProcess");
}

void PCQuovaVideoViewController::movieState(MovieNotification notification)
{
    if (m_delegate) {
        m_delegate->hideEditView();
        m_delegate->showQuovaButton();
    }
    if (notification != MovieNotification::DidEnd)
        return;
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA_DELETESTATE), 1));
    center->post(OBLNotification(QString::fromLatin1(QUOVAVIDEOPROCESS),
                                 {{QString::fromLatin1(kQuovaCurrentTime), float(m_movieDuration)},
                                  {QString::fromLatin1(kQuovaTotalTime), float(m_movieDuration)}}));
    PCLogControl::outputLog("PCQuovaVideoViewController:setMovieProcess");
    disCloseTimer();
}

void PCQuovaVideoViewController::disCloseTimer()
{
    if (!m_movieTimer)
        return;
    setIsPlayFinished(true);
    createWindow();
    stopMovieTimer();
    if (m_delegate)
        m_delegate->showQuovaButton();
}

void PCQuovaVideoViewController::stopMovieTimer()
{
    if (m_timerClock && m_movieTimer)
        m_timerClock->stopTimer(m_movieTimer);
    m_movieTimer = 0;
    m_timerClock.reset();
}

void PCQuovaVideoViewController::stopMovie()
{
    if (m_movie)
        m_movie->pause();
    stopMovieTimer();
}

void PCQuovaVideoViewController::quovaVideoProgressDraged(const OBLNotification& notification)
{
    if (notification.userInfo().isEmpty() || !m_movie)
        return;
    const double fraction = notification.userInfo().value(QString::fromLatin1(kQuovaCurrentProcess)).toDouble();
    m_movie->setPosition(fraction * m_movieDuration);
}

QRectF PCQuovaVideoViewController::placedWindowFrame() const
{
    QWidget* view = m_movieView;
    QWidget* host = view ? view->window() : nullptr;
    if (!host || host == view)
        return {};
    // Within its host the window's own origin is 0; a superview that is the
    // host itself is its content area, at 0 as well.
    QWidget* superview = view->parentWidget();
    QRectF superviewFrame;
    if (superview && superview != host) {
        const QRect inHost(superview->mapTo(host, QPoint(0, 0)), superview->size());
        superviewFrame = OBLViewFrame::fromQt(inHost, host->height());
    }
    QRectF frame = progressWindowFrame(QRectF(), superviewFrame, OBLViewFrame::frame(view));
    if (m_quovaVideoWindow && m_quovaVideoWindow->parentWidget() == host)
        frame.setHeight(m_quovaVideoWindow->height());
    return frame;
}

void PCQuovaVideoViewController::createWindow()
{
    PCQuovaVideoWindow* window = quovaVideoWindow();
    QWidget* host = m_movieView ? m_movieView->window() : nullptr;
    if (!window || !host || host == m_movieView)
        return;
    if (window->parentWidget() != host) {
        window->setParent(host);
        window->resize(window->width(), int(WindowHeight));
    }
    if (m_watchedWindow != host) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = host;
        host->installEventFilter(this);
    }
    OBLViewFrame::setFrame(window, placedWindowFrame());
    window->setAlphaValue(1);
    window->raise();
    if (m_delegate)
        m_delegate->showQuovaButton();
}

bool PCQuovaVideoViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        windowDidResize();
    return OBLViewController::eventFilter(watched, event);
}

void PCQuovaVideoViewController::windowDidResize()
{
    if (m_quovaing != 1 || !m_quovaVideoWindow || !m_watchedWindow
        || m_quovaVideoWindow->parentWidget() != m_watchedWindow)
        return;
    OBLViewFrame::setFrame(m_quovaVideoWindow, placedWindowFrame());
}

void PCQuovaVideoViewController::quovaState()
{
    m_quovaing = 0;
    if (m_quovaVideoWindow)
        m_quovaVideoWindow->setAlphaValue(0);
}

void PCQuovaVideoViewController::quovaStateOn()
{
    m_quovaing = 1;
}

bool PCQuovaVideoViewController::answers(Method method) const
{
    Q_UNUSED(method)
    return true;
}

void PCQuovaVideoViewController::movieViewControllerBar(PCQuovaMovieView* view)
{
    Q_UNUSED(view)
    if (m_isSupport == 1)
        createWindow();
}

void PCQuovaVideoViewController::movieViewClick(PCQuovaMovieView* view)
{
    Q_UNUSED(view)
    if (m_isSupport == 1)
        createWindow();
}

bool PCQuovaVideoViewController::pointerOverSlider() const
{
    PCQuovaVideoProcessSlider* slider = m_quovaVideoWindow ? m_quovaVideoWindow->quovaVideoProcessSlider() : nullptr;
    if (!slider)
        return false;
    // The movie hears that the pointer left before the slider hears it came.
    return slider->isMouseOver()
           || (slider->isVisible() && slider->rect().contains(slider->mapFromGlobal(QCursor::pos())));
}

void PCQuovaVideoViewController::movieViewMouseOut(PCQuovaMovieView* view)
{
    Q_UNUSED(view)
    if (m_quovaVideoWindow && !pointerOverSlider() && !m_isPlayFinished)
        m_quovaVideoWindow->setAlphaValue(0);
    if (m_delegate)
        m_delegate->showQuovaButton();
}

void PCQuovaVideoViewController::movieViewRightClick(PCQuovaMovieView* view, QMouseEvent* event)
{
    if (m_delegate)
        m_delegate->quovaVideoViewRightClick(view, event);
}
