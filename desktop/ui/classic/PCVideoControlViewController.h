#pragma once
// The older window tree's playback bar for library videos: the item's name,
// the elapsed and remaining time, a seekable progress, play and pause, back
// and forward (slower and faster, in powers of two from a quarter to four
// times), mute and volume, and expand and collapse for full screen. It
// drives the movie shown in a movie view it does not own, over a list of
// gallery items and a current index; the gallery's video page and the
// full-screen window host it. Timers run on the clock in force. Main thread.
#include "OBLClock.h"
#include "PCGalleryContent.h"
#include "PCMediaViewController.h"

#include <QPointer>

#include <memory>

class PCHoverButton;
class PCQTMovieView;
class PCSlider;
class PCVolumeCheckBox;
class QLabel;
class QVMoviePlayerPort;

// Every call is optional. Not retained by the bar.
class PCVideoControlViewControllerDelegate
{
public:
    virtual ~PCVideoControlViewControllerDelegate() = default;
    // The movie ended, could not be played, or play was pressed at its end.
    virtual void videoPlayingFinished() {}
    virtual void enterFullScreenMode() {}
    virtual void exitFullScreenMode() {}
};

class PCVideoControlViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    // What the movie tells its observers.
    enum class MovieNotification { DidEnd, LoadStateDidChange, Other };

    static QString nibName() { return QStringLiteral("PCVideoControlViewController"); }
    static constexpr double MaximumRate = 4.0;
    static constexpr double MinimumRate = 0.25;

    PCVideoControlViewController();
    ~PCVideoControlViewController() override;

    const PCGalleryContentList& movieArray() const { return m_movieArray; }
    void setMovieArray(PCGalleryContentList items) { m_movieArray = std::move(items); }
    qsizetype movieIndex() const { return m_movieIndex; }
    void setMovieIndex(qsizetype index) { m_movieIndex = index; }
    double movieDuration() const { return m_movieDuration; }
    // Not owned.
    PCQTMovieView* movieView() const { return m_movieView; }
    void setMovieView(PCQTMovieView* view) { m_movieView = view; }
    PCVideoControlViewControllerDelegate* controlDelegate() const { return m_controlDelegate; }
    void setControlDelegate(PCVideoControlViewControllerDelegate* delegate) { m_controlDelegate = delegate; }
    // The movie the bar drives: the one its view shows; null when none.
    QVMoviePlayerPort* movie() const;
    // The refresh timer and its period in seconds (0 when none runs).
    bool hasMovieTimer() const { return m_movieTimer != 0; }
    double movieTimerInterval() const { return hasMovieTimer() ? m_movieTimerInterval : 0.0; }

    void willSleep() {}
    void didWake() {}
    // Stops the movie, takes it out of the view and ends the refresh timer.
    void clearMovie();
    void pauseVideo();
    void changeVideoAspect();
    // The button's normal, hover and pressed images by name (an empty name
    // leaves that one null), showing the normal one.
    static void setupButton(PCHoverButton* button, const QString& normal, const QString& hover, const QString& down);
    // Volume and mute from the settings; the page's activation is not run.
    void activate() override;

    // The time fields' texts: "hh:mm:ss" and "- hh:mm:ss", the seconds cut.
    static QString moviePlayingTimeText(double seconds);
    static QString movieRemainTimeText(double seconds);
    static void setMoviePlayingTime(double seconds, QLabel* field);
    static void setMovieRemainTime(double seconds, QLabel* field);
    // The fields and the progress for the movie's position now.
    void updateMovieDuration();
    void movieTime();

    // The asynchronous start: opens the file into the view and plays once it
    // can. An index outside the list is ignored.
    void playVideo(qsizetype index);
    bool openVideo(const QString& path);
    // The synchronous start, taken when the asynchronous one failed to load:
    // a movie that cannot be opened now is said in a box, and the delegate
    // told that playing finished.
    void playMovie(qsizetype index);
    std::unique_ptr<QVMoviePlayerPort> openMovie(const QString& path);
    void playQTMovie(const PCGalleryContentPtr& item, std::unique_ptr<QVMoviePlayerPort> movie);
    // Answers the movie's load state (QVMoviePlayerPort's), starting it once
    // it can play.
    int handleLoadStateChanged();
    void movieState(MovieNotification notification);
    void setMovieName(const QString& name);
    void playCurrentMovie();
    // false: the expand button shows; true (full screen): collapse.
    void setVideoPlayMode(bool fullScreen);

    // The buttons' and sliders' actions, as a click runs them.
    void seek();
    void play();
    void pause();
    void next();
    void pervious();
    void mute();
    void volume();
    void enterFullScreen();
    void exitFullScreen();

    // The parts, made with the view.
    PCHoverButton* collapseButn();
    PCHoverButton* expandButn();
    PCHoverButton* perviousButn();
    PCHoverButton* playButn();
    PCHoverButton* pauseButn();
    PCHoverButton* nextButn();
    QLabel* movieNameField();
    QLabel* movieTimeField();
    QLabel* movieDurationField();
    PCSlider* movieProgress();
    PCSlider* volumeSlider();
    PCVolumeCheckBox* muteButn();

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    void startMovieTimer(double seconds);
    void stopMovieTimer();
    void showPlayButton(bool showPlay);
    void observe(QVMoviePlayerPort* movie);
    void failedToPlay();
    void applyVolumeSettings(QVMoviePlayerPort* movie);

    PCGalleryContentList m_movieArray;
    qsizetype m_movieIndex = 0;
    double m_movieDuration = 0;
    PCVideoControlViewControllerDelegate* m_controlDelegate = nullptr;
    QPointer<PCQTMovieView> m_movieView;
    // The movie the bar opened; the view shows it without owning it.
    std::unique_ptr<QVMoviePlayerPort> m_movie;
    // Opened by the synchronous path: a later load failure is final.
    bool m_openedSynchronously = false;
    std::shared_ptr<OBLClock> m_timerClock;
    OBLClock::TimerId m_movieTimer = 0;
    double m_movieTimerInterval = 0;
    QList<quint64> m_observers;

    PCHoverButton* m_collapseButn = nullptr;
    PCHoverButton* m_expandButn = nullptr;
    PCHoverButton* m_perviousButn = nullptr;
    PCHoverButton* m_playButn = nullptr;
    PCHoverButton* m_pauseButn = nullptr;
    PCHoverButton* m_nextButn = nullptr;
    QLabel* m_movieNameField = nullptr;
    QLabel* m_movieTimeField = nullptr;
    QLabel* m_movieDurationField = nullptr;
    PCSlider* m_movieProgress = nullptr;
    PCSlider* m_volumeSlider = nullptr;
    PCVolumeCheckBox* m_muteButn = nullptr;
};
