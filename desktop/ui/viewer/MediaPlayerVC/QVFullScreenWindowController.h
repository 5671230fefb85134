#pragma once
// Full-screen playback: a frameless white window over the screen holding the
// movie view, and the player controls in a frameless tool window of their
// own along its bottom edge, transient for it so that it stays above. The
// controls show at half opacity while the pointer is in their band and are
// invisible (opacity 0) above it; there is no hiding timer. Every control
// action goes on unchanged to the video page; Escape, a double click on the
// movie (not the one that entered) and the collapse button leave, each
// deferred to the next pass of the event loop so that the event in progress
// ends first. While shown, the application's presentation options hide the
// desktop's bars; leaving puts the saved options back. Main thread.
#include "PCQTMovieView.h"
#include "QVVideoPlayerViewController.h"

#include "OBLClock.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QVFullScreenWindowController;

class QVFullScreenWindowControllerDelegate
{
public:
    virtual ~QVFullScreenWindowControllerDelegate() = default;
    virtual void enterFullScreenMode(QVFullScreenWindowController* controller) { Q_UNUSED(controller) }
    virtual void exitFullScreenMode(QVFullScreenWindowController* controller) { Q_UNUSED(controller) }
};

class QVFullScreenWindowController : public QObject,
                                     public QVVideoPlayerViewControllerDelegate,
                                     public PCQTMovieViewDelegate
{
    Q_OBJECT
public:
    // The options set while full screen: dock and menu bar hidden
    // automatically.
    static constexpr int FullScreenPresentationOptions = 5;
    // The controls' window: its opacity in and above its band.
    static constexpr double ShownControlOpacity = 0.5;
    static constexpr double HiddenControlOpacity = 0.0;

    QVFullScreenWindowController();
    ~QVFullScreenWindowController() override;
    static std::unique_ptr<QVFullScreenWindowController> initFullScreenWindowController()
    {
        return std::make_unique<QVFullScreenWindowController>();
    }

    void setMovieView(PCQTMovieView* view) { m_movieView = view; }
    PCQTMovieView* movieView() const { return m_movieView; }
    void setVideoPlayVC(std::shared_ptr<QVVideoPlayerViewController> controls) { m_videoPlayVC = std::move(controls); }
    const std::shared_ptr<QVVideoPlayerViewController>& videoPlayVC() const { return m_videoPlayVC; }
    // The page the control actions go to; not owned.
    void setVideoDetailVC(QVVideoPlayerViewControllerDelegate* page) { m_videoDetailVC = page; }
    void setFullScreenWCDelegate(QVFullScreenWindowControllerDelegate* delegate) { m_delegate = delegate; }

    // The full-screen window, and the controls' window over it (null while
    // not full screen).
    QWidget* window() const { return m_window.get(); }
    QWidget* controlWindow() const { return m_controlWindow.get(); }
    bool isFullScreen() const { return m_shown; }
    // When full screen was last entered, by any controller.
    static OBLClock::TimePoint lastEntry();

    void enterFullScreen();
    void exitFullScreen();
    // The controls' window along the full-screen window's bottom edge, as
    // wide as it and as high as the controls.
    void repositionOverlayWindow();
    // Stops listening to the movie.
    void clearMovie();
    // Hides and lets go of both windows (the page calls it once it has
    // taken its views back).
    void close();

    // The controls' actions: full screen asked again goes to the page, the
    // collapse button leaves, the others are passed on.
    void playVideoAction(QObject* sender) override;
    void pauseVideoAction(QObject* sender) override;
    void muteVideoAction(QObject* sender) override;
    void seekVideoAction(QObject* sender, double value) override;
    void volumeVideoAction(QObject* sender, double value) override;
    void enterFullScreenAction(QObject* sender) override;
    void exitFullScreenAction(QObject* sender) override;

    // The movie's.
    bool answers(PCQTMovieViewDelegate::Method method) const override;
    using QVVideoPlayerViewControllerDelegate::answers;
    void movieViewDoubleClicked(PCQTMovieView* view) override;
    void movieViewMouseMoved(PCQTMovieView* view, QMouseEvent* event) override;
    void movieViewMouseEntered(PCQTMovieView* view, QEvent* event) override;
    void movieViewMouseExited(PCQTMovieView* view, QEvent* event) override;

private:
    // The band test and the opacity it gives, for a height from the full
    // screen window's top.
    void showControlsFor(int windowY);
    void exitFullScreenLater();

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QWidget> m_controlWindow;
    QPointer<PCQTMovieView> m_movieView;
    std::shared_ptr<QVVideoPlayerViewController> m_videoPlayVC;
    QVVideoPlayerViewControllerDelegate* m_videoDetailVC = nullptr;
    QVFullScreenWindowControllerDelegate* m_delegate = nullptr;
    int m_savedPresentationOptions = 0;
    bool m_shown = false;
};
