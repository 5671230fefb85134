#include "PCGalleryVideoController.h"

#include "OBLPresenter.h"
#include "OBLViewFrame.h"
#include "PCLogControl.h"
#include "PCSettings.h"
#include "QVMoviePlayerPort.h"

#include <QResizeEvent>
#include <QWidget>

namespace {

// The page's view: its children keep their distances to its edges as it
// grows or shrinks, so the movie view follows the size the owning page
// gives it. The size is tracked here: a view resized while hidden hears of
// it only when shown, without the size it had.
class PCGalleryVideoView : public QWidget
{
public:
    PCGalleryVideoView()
        : m_laidOutSize(size())
    {
        setObjectName(PCGalleryVideoController::nibName());
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const QSize delta = event->size() - m_laidOutSize;
        m_laidOutSize = event->size();
        if (delta.isNull())
            return;
        for (QObject* child : children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
                widget->setGeometry(widget->geometry().adjusted(0, 0, delta.width(), delta.height()));
    }

private:
    QSize m_laidOutSize;
};

} // namespace

PCGalleryVideoController::PCGalleryVideoController() = default;

PCGalleryVideoController::~PCGalleryVideoController()
{
    // Gone in full screen: the desktop gets its bars back, and the page is
    // not told (it is going); the controller then sends the movie view to no
    // one, and the page lets it go itself.
    if (m_fullVideoWindowController) {
        m_fullVideoWindowController->setFullScreenWindowControllerDelegate(nullptr);
        if (m_isInFullScreen)
            m_fullVideoWindowController->exitFullScreen();
        m_fullVideoWindowController.reset();
    }
    if (m_videoView && !m_videoView->parentWidget())
        delete m_videoView.data();
    if (m_videoControlViewController) {
        if (m_videoControlViewController->isViewLoaded())
            m_videoControlViewController->releaseViewFromParent();
        m_videoControlViewController->setControlDelegate(nullptr);
        m_videoControlViewController->clearMovie();
        m_videoControlViewController.reset();
    }
}

std::unique_ptr<QWidget> PCGalleryVideoController::loadView()
{
    auto view = std::make_unique<PCGalleryVideoView>();
    auto* movieView = new PCQTMovieView(view.get());
    movieView->setObjectName(QStringLiteral("videoView"));
    movieView->setGeometry(view->rect());
    movieView->setEditable(false);
    movieView->setFillColor(Qt::black);
    movieView->setControllerVisible(false);
    movieView->setQtMovieViewDelegate(this);
    m_videoView = movieView;

    m_videoControlViewController = OBLViewController::make<PCVideoControlViewController>();
    m_videoControlViewController->setVideoPlayMode(false);
    m_videoControlViewController->setControlDelegate(this);
    return view;
}

PCQTMovieView* PCGalleryVideoController::videoView()
{
    view();
    return m_videoView;
}

void PCGalleryVideoController::activate()
{
    PCMediaViewController::activate();
    if (PCQTMovieView* movieView = videoView()) {
        switch (PCSettings::videoPlaybackRatio()) {
        case 0:
            movieView->setPreservesAspectRatio(true);
            break;
        case 1:
            movieView->setPreservesAspectRatio(false);
            break;
        default:
            break;
        }
    }
    m_videoControlViewController->activate();
}

void PCGalleryVideoController::deactivate()
{
    if (m_videoControlViewController)
        m_videoControlViewController->clearMovie();
    PCMediaViewController::deactivate();
}

void PCGalleryVideoController::loadContents(PCGalleryContentList contents, qsizetype index)
{
    view();
    m_contents = std::move(contents);
    m_index = index;
    PCVideoControlViewController* bar = m_videoControlViewController.get();
    bar->setMovieArray(m_contents);
    bar->setMovieIndex(index);
    bar->setMovieView(m_videoView);
    bar->playCurrentMovie();
}

void PCGalleryVideoController::loadContentsFullScreen(PCGalleryContentList contents, qsizetype index)
{
    view();
    m_contents = std::move(contents);
    m_index = index;
    PCVideoControlViewController* bar = m_videoControlViewController.get();
    bar->setMovieArray(m_contents);
    bar->setMovieIndex(index);
    fullScreen();
    bar->setMovieView(m_videoView);
    bar->playCurrentMovie();
}

void PCGalleryVideoController::stopPlayMedia()
{
    // Leaving takes the view back before the movie goes.
    if (m_isInFullScreen && m_fullVideoWindowController)
        m_fullVideoWindowController->exitFullScreen();
    if (m_videoControlViewController)
        m_videoControlViewController->clearMovie();
}

bool PCGalleryVideoController::openVideo(const QString& path)
{
    view();
    PCVideoControlViewController* bar = m_videoControlViewController.get();
    bar->setMovieView(m_videoView);
    bar->openVideo(path);
    if (QVMoviePlayerPort* movie = bar->movie())
        movie->play();
    return true;
}

void PCGalleryVideoController::openMovie(const PCGalleryContentPtr& item, std::unique_ptr<QVMoviePlayerPort> movie)
{
    view();
    m_videoControlViewController->setMovieView(m_videoView);
    m_videoControlViewController->playQTMovie(item, std::move(movie));
}

void PCGalleryVideoController::openMovieFullScreen(const PCGalleryContentPtr& item,
                                                   std::unique_ptr<QVMoviePlayerPort> movie)
{
    view();
    fullScreen();
    m_videoControlViewController->setMovieView(m_videoView);
    m_videoControlViewController->playQTMovie(item, std::move(movie));
}

void PCGalleryVideoController::fullScreen()
{
    // The view is lent once: a second request while full screen lasts (two
    // double clicks within the delay) would give it to two windows.
    if (m_isInFullScreen || m_fullVideoWindowController)
        return;
    PCQTMovieView* movieView = videoView();
    if (!movieView)
        return;
    std::unique_ptr<PCFullScreenWindowController> controller =
        PCFullScreenWindowController::initFullScreenWindowController();
    if (!controller)
        return;
    // The page keeps the view alive while no widget holds it.
    movieView->hide();
    movieView->setParent(nullptr);
    controller->setMovieView(movieView);
    controller->setMovieControlViewController(m_videoControlViewController);
    controller->setFullScreenWindowControllerDelegate(this);
    m_fullVideoWindowController = std::move(controller);
    m_fullVideoWindowController->enterFullScreen();
    m_isInFullScreen = true;
}

void PCGalleryVideoController::fullScreenLater()
{
    OBLPresenter::shared()->performAfterDelay(FullScreenDelay, [this] { fullScreen(); }, this);
}

void PCGalleryVideoController::movieViewDoubleClicked(PCQTMovieView*)
{
    fullScreenLater();
}

void PCGalleryVideoController::enterFullScreenMode()
{
    fullScreenLater();
}

void PCGalleryVideoController::videoPlayingFinished()
{
    tellFinished();
}

void PCGalleryVideoController::tellFinished()
{
    if (m_videoControllerDelegate)
        m_videoControllerDelegate->videoFinishPlaying(this);
}

void PCGalleryVideoController::enterFullScreenMode(PCFullScreenWindowController*)
{
    m_isInFullScreen = true;
}

PCQTMovieView* PCGalleryVideoController::takeBackVideoView(PCFullScreenWindowController* controller)
{
    PCQTMovieView* movieView = controller ? controller->movieView() : nullptr;
    if (!movieView)
        movieView = m_videoView;
    if (!movieView)
        return nullptr;
    m_videoView = movieView;
    QRectF frame = OBLViewFrame::bounds(view());
    frame.moveTop(ReturnedVideoOriginY);
    movieView->setParent(view());
    OBLViewFrame::setFrame(movieView, frame);
    return movieView;
}

void PCGalleryVideoController::releaseFullScreenController()
{
    if (!m_fullVideoWindowController)
        return;
    m_fullVideoWindowController->close();
    // Often reached from inside the controller's own call, which touches
    // nothing of itself once its delegate was told.
    m_fullVideoWindowController.reset();
}

void PCGalleryVideoController::exitFullScreenMode(PCFullScreenWindowController* controller)
{
    PCLogControl::outputLog("Exit FullScreen Started !");
    if (!m_isInFullScreen) {
        PCLogControl::outputLog("Not In FullScreen , Return !");
        return;
    }
    m_isInFullScreen = false;
    PCQTMovieView* movieView = takeBackVideoView(controller);
    // The gallery page hands the bar to the toolbar again.
    PCMediaViewController::activate();
    PCVideoControlViewController* bar = m_videoControlViewController.get();
    bar->setMovieView(movieView);
    bar->setControlDelegate(this);
    bar->setVideoPlayMode(false);
    if (movieView) {
        movieView->setQtMovieViewDelegate(this);
        movieView->show();
    }
    releaseFullScreenController();
    PCLogControl::outputLog("Exit FullScreen End !");
}

void PCGalleryVideoController::finishFullScreenMode(PCFullScreenWindowController* controller)
{
    PCQTMovieView* movieView = takeBackVideoView(controller);
    if (movieView) {
        movieView->setQtMovieViewDelegate(this);
        movieView->show();
    }
    PCVideoControlViewController* bar = m_videoControlViewController.get();
    bar->setControlDelegate(this);
    bar->setVideoPlayMode(false);
    releaseFullScreenController();
    m_isInFullScreen = false;
    tellFinished();
}
