#pragma once
// The video player controls of the bottom pane (80 high): play and pause,
// the played and remaining time, the progress slider, mute and volume, and
// the expand and collapse buttons. The controls tell their delegate what the
// user did; the page that plays the movie answers. Main thread.
#include "OBLViewController.h"

#include <QColor>
#include <QString>

class PCHoverButton;
class PCPlayerSlider;
class PCVolumeCheckBox;
class PCVolumeSlider;
class QAbstractButton;
class QLabel;

// Not owned by the controls: a delegate that goes first sets another (or
// none). Before each send the controls ask answers(); one that does not take
// an action leaves the buttons as they are too. Every action is answered
// unless a delegate says otherwise.
class QVVideoPlayerViewControllerDelegate
{
public:
    enum class Method {
        enterFullScreenAction,
        exitFullScreenAction,
        playVideoAction,
        pauseVideoAction,
        muteVideoAction,
        seekVideoAction,
        volumeVideoAction,
    };

    virtual ~QVVideoPlayerViewControllerDelegate() = default;
    virtual bool answers(Method method) const
    {
        Q_UNUSED(method)
        return true;
    }
    virtual void playVideoAction(QObject* sender) { Q_UNUSED(sender) }
    virtual void pauseVideoAction(QObject* sender) { Q_UNUSED(sender) }
    virtual void muteVideoAction(QObject* sender) { Q_UNUSED(sender) }
    // value: 0 to 1 of the duration.
    virtual void seekVideoAction(QObject* sender, double value)
    {
        Q_UNUSED(sender)
        Q_UNUSED(value)
    }
    // value: 0 to 1.
    virtual void volumeVideoAction(QObject* sender, double value)
    {
        Q_UNUSED(sender)
        Q_UNUSED(value)
    }
    virtual void enterFullScreenAction(QObject* sender) { Q_UNUSED(sender) }
    virtual void exitFullScreenAction(QObject* sender) { Q_UNUSED(sender) }
};

class QVVideoPlayerViewController : public OBLViewController
{
    Q_OBJECT
public:
    static constexpr int ViewHeight = 80;

    QVVideoPlayerViewController();
    ~QVVideoPlayerViewController() override;

    void setPlayVCDelegate(QVVideoPlayerViewControllerDelegate* delegate) { m_delegate = delegate; }
    QVVideoPlayerViewControllerDelegate* playVCDelegate() const { return m_delegate; }

    // finished: the play button shows (the movie ended or has not started),
    // else the pause button; either way the progress goes back to 0.
    void playStartOrFinished(bool finished);
    // Seconds.
    void setMovieDuration(double seconds);
    double movieDuration() const { return m_movieDuration; }
    // The played and remaining time and the progress for a position in
    // seconds.
    void updateMovieDuration(double position);
    // 0 normal (the expand button shows), 1 full screen (collapse shows).
    void setVideoPlayMode(int mode);
    int videoPlayMode() const { return m_videoPlayMode; }
    void setVideoPlayModeNormalImage();
    // 0 once playStartOrFinished has run.
    int playMode() const { return m_playMode; }

    // The time fields' texts: "hh:mm:ss" of the position rounded to a whole
    // second, and "- hh:mm:ss" of what is left, the seconds cut.
    static QString playedTimeText(double position);
    static QString remainingTimeText(double duration, double position);
    // The same into a field.
    static void setMoviePlayingTime(double seconds, QLabel* field);
    static void setMovieRemainTime(double seconds, QLabel* field);
    // The time fields' colour.
    static QColor timeTextColor();
    // The button's four images by artwork name (an empty name leaves that
    // image null), showing the normal one.
    static void setupButton(PCHoverButton* button, const QString& normal, const QString& hover,
                            const QString& down, const QString& disable);

    // The buttons' actions, as a click on them runs them.
    void enterFullScreen();
    void exitFullScreen();
    void play();
    void pause();
    void mute();
    void volume();
    void seek();

    // The parts, made with the view.
    PCVolumeSlider* volumeSlider();
    PCVolumeCheckBox* muteButn();
    PCPlayerSlider* progressSlider();
    QAbstractButton* playButton();
    QAbstractButton* pauseButton();
    QAbstractButton* expandButton();
    QAbstractButton* collapseButton();
    QLabel* playedTimeField();
    QLabel* remainingTimeField();

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    void swapPlayButtons(bool showPlay);

    QVVideoPlayerViewControllerDelegate* m_delegate = nullptr;
    double m_movieDuration = 0;
    int m_videoPlayMode = 0;
    int m_playMode = 0;

    bool answers(QVVideoPlayerViewControllerDelegate::Method method) const;

    PCHoverButton* m_play = nullptr;
    PCHoverButton* m_pause = nullptr;
    PCHoverButton* m_expand = nullptr;
    PCHoverButton* m_collapse = nullptr;
    QLabel* m_played = nullptr;
    QLabel* m_remaining = nullptr;
    PCPlayerSlider* m_progress = nullptr;
    PCVolumeCheckBox* m_mute = nullptr;
    PCVolumeSlider* m_volume = nullptr;
};
