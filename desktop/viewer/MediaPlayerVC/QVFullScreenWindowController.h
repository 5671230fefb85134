#pragma once
// Full-screen playback: a frameless white window over the screen holding the
// movie view, and above it the player controls in a frameless tool window of
// its own, shown at half opacity while the pointer is over their place.
// Every control action goes on unchanged to the video page; a double click
// on the movie, Escape or the controls' collapse button leave. While shown,
// the application's presentation options hide the desktop's bars; leaving
// puts the saved options back. Main thread.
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

    // The full-screen window, and the controls' window over it.
    QWidget* window() const { return m_window.get(); }
    QWidget* controlWindow() const { return m_controlWindow.get(); }
    bool isFullScreen() const { return m_shown; }

    void enterFullScreen();
    void exitFullScreen();
    // Hides and lets go of both windows (the page calls it once it has
    // taken its views back).
    void close();

    // Shows the controls (at half opacity) when the point, in global
    // coordinates, is over their place, and hides them otherwise.
    void trackPointer(const QPoint& globalPoint);

    // The controls' actions, passed on.
    void playVideoAction(QObject* sender) override;
    void pauseVideoAction(QObject* sender) override;
    void muteVideoAction(QObject* sender) override;
    void seekVideoAction(QObject* sender, double value) override;
    void volumeVideoAction(QObject* sender, double value) override;
    void enterFullScreenAction(QObject* sender) override;
    void exitFullScreenAction(QObject* sender) override;

    // The movie's.
    void movieViewDoubleClicked(PCQTMovieView* view) override;
    void movieViewMouseMoved(PCQTMovieView* view) override;

private:
    QRect controlArea() const;

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QWidget> m_controlWindow;
    QPointer<PCQTMovieView> m_movieView;
    std::shared_ptr<QVVideoPlayerViewController> m_videoPlayVC;
    QVVideoPlayerViewControllerDelegate* m_videoDetailVC = nullptr;
    QVFullScreenWindowControllerDelegate* m_delegate = nullptr;
    int m_savedPresentationOptions = 0;
    bool m_shown = false;
    OBLClock::TimePoint m_enteredAt;
};
