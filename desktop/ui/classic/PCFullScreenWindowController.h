#pragma once
// Full-screen playback of a gallery video in the older window tree: a
// frameless black window over the screen takes the page's movie view, and the
// page's control bar goes into a half-transparent window along its bottom
// edge. While shown, the application's presentation options hide the
// desktop's bars; leaving puts the saved ones back. The user leaves by
// Escape, by a double click on the movie (not the one that entered), by the
// bar's collapse button or by "PC_NOTIFICATIONEXITFULLSCREEN"; the movie's end
// leaves too. The delegate then takes its views back, closes the window and
// lets go of the controller. Delays run on the clock in force. Main thread.
#include "OBLClock.h"
#include "PCGalleryContent.h"
#include "PCQTMovieView.h"
#include "PCVideoControlViewController.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class PCFullScreenWindowController;
class PCMovieControlWindowController;

// Every call is optional. Not retained by the controller.
class PCFullScreenWindowControllerDelegate
{
public:
    virtual ~PCFullScreenWindowControllerDelegate() = default;
    virtual void enterFullScreenMode(PCFullScreenWindowController*) {}
    // The user left full screen.
    virtual void exitFullScreenMode(PCFullScreenWindowController*) {}
    // The video ended in full screen.
    virtual void finishFullScreenMode(PCFullScreenWindowController*) {}
};

// The full-screen window: it takes the keyboard, and Escape asks to leave.
class PCFullScreenWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PCFullScreenWindow(std::function<void()> cancelOperation);
    bool canBecomeKeyWindow() const { return true; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_cancelOperation;
};

class PCFullScreenWindowController : public QObject,
                                     public PCVideoControlViewControllerDelegate,
                                     public PCQTMovieViewDelegate
{
    Q_OBJECT
public:
    // Dock and menu bar hidden automatically.
    static constexpr int FullScreenPresentationOptions = 5;

    PCFullScreenWindowController();
    ~PCFullScreenWindowController() override;
    static std::unique_ptr<PCFullScreenWindowController> initFullScreenWindowController()
    {
        return std::make_unique<PCFullScreenWindowController>();
    }

    PCQTMovieView* movieView() const { return m_movieView; }
    void setMovieView(PCQTMovieView* view) { m_movieView = view; }
    const std::shared_ptr<PCVideoControlViewController>& movieControlViewController() const
    {
        return m_movieControlViewController;
    }
    void setMovieControlViewController(std::shared_ptr<PCVideoControlViewController> bar)
    {
        m_movieControlViewController = std::move(bar);
    }
    const PCGalleryContentList& movieArray() const { return m_movieArray; }
    void setMovieArray(PCGalleryContentList items) { m_movieArray = std::move(items); }
    qsizetype movieIndex() const { return m_movieIndex; }
    void setMovieIndex(qsizetype index) { m_movieIndex = index; }
    PCFullScreenWindowControllerDelegate* fullScreenWindowControllerDelegate() const { return m_delegate; }
    void setFullScreenWindowControllerDelegate(PCFullScreenWindowControllerDelegate* delegate)
    {
        m_delegate = delegate;
    }

    // The full-screen window, and the bar's window over it (null while not
    // full screen).
    QWidget* window() const { return m_window.get(); }
    QWidget* overlayWindow() const;
    int savedPresentationOptions() const { return m_savedPresentationOptions; }
    // When full screen was last entered, by any controller.
    static OBLClock::TimePoint lastEntry();

    void enterFullScreen();
    void exitFullScreen();
    void finishFullScreen();
    void finishFullWindow();
    void playMovie();
    void repositionOverlayWindow();
    void clearMovie();
    // The delegate's last step: hides the window (views it did not take back
    // go with it).
    void close();

    // The bar's.
    void enterFullScreenMode() override {}
    void exitFullScreenMode() override;
    void videoPlayingFinished() override;
    // The movie view's.
    void movieViewDoubleClicked(PCQTMovieView* view) override;

private:
    void closeOverlayWindow();
    void later(std::chrono::milliseconds delay, void (PCFullScreenWindowController::*step)());

    std::unique_ptr<PCFullScreenWindow> m_window;
    std::unique_ptr<PCMovieControlWindowController> m_movieControlWindowController;
    std::shared_ptr<PCVideoControlViewController> m_movieControlViewController;
    QPointer<PCQTMovieView> m_movieView;
    PCGalleryContentList m_movieArray;
    qsizetype m_movieIndex = 0;
    bool m_isMovieControlOwner = false;
    bool m_isMovieViewOwner = false;
    PCFullScreenWindowControllerDelegate* m_delegate = nullptr;
    int m_savedPresentationOptions = 0;
    quint64 m_exitObserver = 0;
};
