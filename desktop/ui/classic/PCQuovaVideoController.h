#pragma once
// The older tree's highlight-video (Quova) player inside the photo page: it
// plays the video in its movie view, reports the progress every 0.5 s to
// its bar and to whoever listens ("QUOVAVIDEOPROCESS"), and rests the
// picture on a highlight shot: the cover once the movie ends, the shot under
// the slider once the user lets it go. The bar is its own, made with the
// view; the older main toolbar shows it while the photo page is in
// highlight mode ("PC_NOTIFICATION_ENTER_QUOVAMODE" with this controller).
// Movies come from the movie port's factory; timers and the 0.01 s steps
// run on the clock in force. Main thread.
#include "OBLClock.h"
#include "PCMediaViewController.h"
#include "PCQuovaMovieView.h"
#include "PCQuovaToolbarViewController.h"

#include <QPointer>

#include <memory>

class PCQUOVAExtractor;
class QVMoviePlayerPort;

class PCQuovaVideoController : public PCMediaViewController,
                               public PCQuovaMovieViewDelegate,
                               public PCQuovaToolbarViewControllerDelegate
{
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("PCQuovaVideoController"); }
    static constexpr std::chrono::milliseconds ProgressInterval{500};
    static constexpr std::chrono::milliseconds CoverDelay{10};

    PCQuovaVideoController();
    ~PCQuovaVideoController() override;

    PCQuovaMovieView* quovaMovie();
    PCQuovaToolbarViewController* toolbarViewController();
    const std::shared_ptr<PCQUOVAExtractor>& quovaExtractor() const { return m_quovaExtractor; }
    void setQuovaExtractor(std::shared_ptr<PCQUOVAExtractor> extractor) { m_quovaExtractor = std::move(extractor); }
    // The open movie; null when none.
    QVMoviePlayerPort* movie() const { return m_movie.get(); }
    bool hasMovieTimer() const { return m_movieTimer != 0; }
    qint64 movieIndex() const { return m_movieIndex; }
    void setMovieIndex(qint64 index) { m_movieIndex = index; }
    double currentDuration() const { return m_currentDuration; }
    void setCurrentDuration(double value) { m_currentDuration = value; }
    double movieDuration() const { return m_movieDuration; }
    void setMovieDuration(double seconds) { m_movieDuration = seconds; }
    bool enablePlay() const { return m_enablePlay; }
    void setEnablePlay(bool enable);
    bool isMuted() const { return m_isMuted; }
    void setIsMuted(bool muted);
    bool isSeek() const { return m_isSeek; }
    void setIsSeek(bool seek) { m_isSeek = seek; }

    // Aspect from the settings; the bar takes the reader and is reset.
    void activate() override;
    // index is not used. Plays the reader's video from its start.
    void loadContents(std::shared_ptr<PCQUOVAExtractor> extractor, qint64 index);
    // false, and nothing changed, for a file that is not a movie.
    bool openMovie(const QString& path);
    // Stops the movie (it stays open) and the progress timer.
    void clearMovie();
    void setMovieProcess();
    // The movie's end.
    void movieState();
    void reloadToCoverIndex();
    // The movie's load state (QVMoviePlayerPort's); plays once it can.
    int handleLoadStateChanged();

    // The bar's.
    void replay(QObject* sender) override;
    void mute(QObject* sender) override;
    void volume(PCVolumeSlider* slider) override;
    void seekProgress(PCQUOVAPlayerSlider* slider, double progress) override;
    void seekQuovaIndex(PCQUOVAPlayerSlider* slider, qint64 index) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    int frameCount() const;
    int coverIndex() const;
    void startMovieTimer();
    void stopMovieTimer();
    void applySoundSettings();
    // Sets the movie's mute and mirrors it here and on the bar.
    void setMovieMuted(bool muted);
    void postDeleteState(int state);
    void releaseMovie();

    QPointer<PCQuovaMovieView> m_quovaMovie;
    std::shared_ptr<PCQuovaToolbarViewController> m_toolbarViewController;
    std::shared_ptr<PCQUOVAExtractor> m_quovaExtractor;
    std::unique_ptr<QVMoviePlayerPort> m_movie;
    std::shared_ptr<OBLClock> m_timerClock;
    OBLClock::TimerId m_movieTimer = 0;
    qint64 m_movieIndex = 0;
    double m_currentDuration = 0;
    double m_movieDuration = 0;
    bool m_enablePlay = false;
    bool m_isMuted = false;
    bool m_isSeek = false;
};
