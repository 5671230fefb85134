#pragma once
// The older window tree's video page: one library video playing inside the
// gallery, over a list of the group's videos. The page owns its movie view
// and its control bar; the gallery page shows the bar in the media toolbar
// while the page is active. For full screen both are lent to a full-screen
// window controller and taken back when the user leaves or the movie ends.
// Movies come from the movie port's factory (QVMoviePlayerPort::create), so
// tests play scripted ports. Main thread.
#include "PCFullScreenWindowController.h"
#include "PCGalleryContent.h"
#include "PCMediaViewController.h"
#include "PCQTMovieView.h"
#include "PCVideoControlViewController.h"

#include <QPointer>

#include <memory>

class PCGalleryVideoController;
class QObject;

// Every call is optional. Not retained by the page.
class PCGalleryVideoControllerDelegate
{
public:
    virtual ~PCGalleryVideoControllerDelegate() = default;
    // The movie ended (in the page or in full screen) or could not be played.
    virtual void videoFinishPlaying(PCGalleryVideoController*) {}
    virtual void enterFullScreenMode(QObject*) {}
    virtual void exitFullScreenMode(QObject*) {}
};

class PCGalleryVideoController : public PCMediaViewController,
                                 public PCVideoControlViewControllerDelegate,
                                 public PCQTMovieViewDelegate,
                                 public PCFullScreenWindowControllerDelegate
{
    Q_OBJECT
public:
    // The delay before a double click or the expand button enters full
    // screen, so that the event asking for it has ended first.
    static constexpr std::chrono::milliseconds FullScreenDelay{100};
    // Where the movie view comes back in the page: its bounds raised by two
    // points (y-up), as the page's layout had it.
    static constexpr int ReturnedVideoOriginY = 2;

    PCGalleryVideoController();
    ~PCGalleryVideoController() override;

    static QString nibName() { return QStringLiteral("PCGalleryVideoController"); }

    PCGalleryVideoControllerDelegate* videoControllerDelegate() const { return m_videoControllerDelegate; }
    void setVideoControllerDelegate(PCGalleryVideoControllerDelegate* delegate)
    {
        m_videoControllerDelegate = delegate;
    }
    // The list and index last loaded.
    const PCGalleryContentList& contents() const { return m_contents; }
    qsizetype index() const { return m_index; }
    // The player's controls the window's toolbar shows in video mode; made
    // with the view.
    PCVideoControlViewController* videoControlViewController() const { return m_videoControlViewController.get(); }
    // The page's movie view (lent to the full-screen window while it lasts).
    PCQTMovieView* videoView();
    PCFullScreenWindowController* fullVideoWindowController() const { return m_fullVideoWindowController.get(); }
    bool isInFullScreen() const { return m_isInFullScreen; }

    void updateBackState(int state) override { setActivateStatus(state); }
    void activate() override;
    void deactivate() override;

    // The tree's start: the bar plays the list's item at index in the page.
    void loadContents(PCGalleryContentList contents, qsizetype index);
    // Leaves full screen first, then clears the movie.
    void stopPlayMedia() override;
    // Other ways of starting a movie, not taken by the tree: a path opened
    // asynchronously and played at once; a movie already opened; and the
    // two that first go full screen.
    bool openVideo(const QString& path);
    void openMovie(const PCGalleryContentPtr& item, std::unique_ptr<QVMoviePlayerPort> movie);
    void openMovieFullScreen(const PCGalleryContentPtr& item, std::unique_ptr<QVMoviePlayerPort> movie);
    void loadContentsFullScreen(PCGalleryContentList contents, qsizetype index);

    // Lends the movie view and the bar to a new full-screen window.
    void fullScreen();

    // The bar's.
    void videoPlayingFinished() override;
    void enterFullScreenMode() override;
    void exitFullScreenMode() override {}
    // The movie view's.
    void movieViewDoubleClicked(PCQTMovieView* view) override;
    // The full-screen window controller's.
    void enterFullScreenMode(PCFullScreenWindowController* controller) override;
    void exitFullScreenMode(PCFullScreenWindowController* controller) override;
    void finishFullScreenMode(PCFullScreenWindowController* controller) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void fullScreenLater();
    // Takes the movie view back from the controller into the page.
    PCQTMovieView* takeBackVideoView(PCFullScreenWindowController* controller);
    void releaseFullScreenController();
    void tellFinished();

    PCGalleryVideoControllerDelegate* m_videoControllerDelegate = nullptr;
    PCGalleryContentList m_contents;
    qsizetype m_index = -1;
    QPointer<PCQTMovieView> m_videoView;
    // Shared with the full-screen window controller while it lasts.
    std::shared_ptr<PCVideoControlViewController> m_videoControlViewController;
    std::unique_ptr<PCFullScreenWindowController> m_fullVideoWindowController;
    bool m_isInFullScreen = false;
};
