#pragma once
// A self-contained highlight player of the older tree: it plays a file in
// its movie view, reports the progress every 0.5 s, and shows its floating
// progress window over the view while the pointer is over the movie (for
// good once the movie ended); the window's slider moves the movie. The
// window is a raised overlay widget of the view's window, placed from the
// window's, the superview's and the view's y-up frames. Movies come from
// the movie port's factory, the timer runs on the clock in force. Main
// thread.
#include "OBLClock.h"
#include "OBLViewController.h"
#include "PCQuovaMovieView.h"

#include <QPointer>
#include <QRectF>

#include <memory>

class PCQuovaVideoWindow;
class QMouseEvent;
class QVMoviePlayerPort;

// All required; the photo page of the older tree.
class PCQuovaVideoViewControllerDelegate
{
public:
    virtual ~PCQuovaVideoViewControllerDelegate() = default;
    virtual void hideEditView() = 0;
    virtual void showQuovaButton() = 0;
    virtual void quovaVideoViewRightClick(PCQuovaMovieView* view, QMouseEvent* event) = 0;
};

class PCQuovaVideoViewController : public OBLViewController, public PCQuovaMovieViewDelegate
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds ProgressInterval{500};
    static constexpr qreal WindowHeight = 20;

    PCQuovaVideoViewController();
    ~PCQuovaVideoViewController() override;

    // Where the progress window goes, in y-up numbers: the window's,
    // superview's and view's origins added, raised by the view's height and
    // 30 more; the view's width, 20 high.
    static QRectF progressWindowFrame(const QRectF& windowFrame, const QRectF& superviewFrame,
                                      const QRectF& viewFrame);

    PCQuovaMovieView* movieView();
    PCQuovaVideoWindow* quovaVideoWindow();
    // Not owned.
    PCQuovaVideoViewControllerDelegate* quovaVideoViewControllerDelegate() const { return m_delegate; }
    void setQuovaVideoViewControllerDelegate(PCQuovaVideoViewControllerDelegate* delegate) { m_delegate = delegate; }
    QVMoviePlayerPort* movie() const { return m_movie.get(); }
    bool hasMovieTimer() const { return m_movieTimer != 0; }
    double movieDuration() const { return m_movieDuration; }
    int quovaing() const { return m_quovaing; }
    int isSupport() const { return m_isSupport; }
    bool isPlayFinished() const { return m_isPlayFinished; }

    bool loadMovie(const QString& path);
    void stopMovie();
    void disCloseTimer();
    void setMovieProcess();
    void quovaVideoProgressDraged(const OBLNotification& notification);
    void quovaState();
    void quovaStateOn();
    void windowDidResize();
    // Places, shows and raises the progress window.
    void createWindow();

    // The movie view's.
    bool answers(Method method) const override;
    void movieViewControllerBar(PCQuovaMovieView* view) override;
    void movieViewMouseOut(PCQuovaMovieView* view) override;
    void movieViewClick(PCQuovaMovieView* view) override;
    void movieViewRightClick(PCQuovaMovieView* view, QMouseEvent* event) override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class MovieNotification { DidEnd, Other };
    void movieState(MovieNotification notification);
    void setIsPlayFinished(bool finished);
    void stopMovieTimer();
    void releaseMovie();
    // The window's frame in its host, the view's top-level window.
    QRectF placedWindowFrame() const;
    bool pointerOverSlider() const;

    QPointer<PCQuovaMovieView> m_movieView;
    // Owned; a child of the movie's window while attached.
    QPointer<PCQuovaVideoWindow> m_quovaVideoWindow;
    PCQuovaVideoViewControllerDelegate* m_delegate = nullptr;
    std::unique_ptr<QVMoviePlayerPort> m_movie;
    std::shared_ptr<OBLClock> m_timerClock;
    OBLClock::TimerId m_movieTimer = 0;
    double m_movieDuration = 0;
    int m_quovaing = 0;
    int m_isSupport = 0;
    bool m_isPlayFinished = false;
    QPointer<QWidget> m_watchedWindow;
    QList<quint64> m_observers;
};
