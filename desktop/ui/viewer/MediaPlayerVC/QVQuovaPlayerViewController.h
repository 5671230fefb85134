#pragma once
// The highlight-video player controls of the bottom pane: frame slider with
// the cover mark, time fields, replay, mute and volume. The controls tell
// their delegate what the user did; the page that plays tells them the time.
#include "OBLViewController.h"

#include <QPointer>

class PCHoverButton;
class PCQUOVAExtractor;
class PCQUOVAPlayerSlider;
class PCVolumeCheckBox;
class PCVolumeSlider;
class QLabel;
class QVQuovaPlayerViewController;

// Each action is sent only when answers() takes it; every one is answered
// unless a delegate says otherwise.
class QVQuovaPlayerViewControllerDelegate
{
public:
    enum class Method { replay, mute, volume, seek };

    virtual ~QVQuovaPlayerViewControllerDelegate() = default;
    virtual bool answers(Method method) const
    {
        (void)method;
        return true;
    }
    virtual void replay(QVQuovaPlayerViewController* controls) { (void)controls; }
    virtual void mute(QVQuovaPlayerViewController* controls) { (void)controls; }
    virtual void volume(QVQuovaPlayerViewController* controls, double value) { (void)controls, (void)value; }
    // value: the frame slider, 0 to 1.
    virtual void seek(QVQuovaPlayerViewController* controls, double value) { (void)controls, (void)value; }
};

// The mute button's state: a toggle that also remembers the volume it
// stands for, shown by the strip's button once the view is loaded.
class QVQuovaMuteButton
{
public:
    bool isMute() const { return m_mute; }
    void setMute(bool mute);
    double volume() const { return m_volume; }
    void setVolume(double volume);
    void setShownBy(PCVolumeCheckBox* button);

private:
    bool m_mute = false;
    double m_volume = 0.5;
    QPointer<PCVolumeCheckBox> m_button;
};

class QVQuovaPlayerViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVQuovaPlayerViewController();
    ~QVQuovaPlayerViewController() override;

    // Not owned; the page keeps the reader while its video is shown.
    void setQuovaExtractor(PCQUOVAExtractor* extractor) { m_extractor = extractor; }
    PCQUOVAExtractor* quovaExtractor() const { return m_extractor; }
    // Not owned.
    void setQuovaDelegate(QVQuovaPlayerViewControllerDelegate* delegate) { m_delegate = delegate; }
    QVQuovaPlayerViewControllerDelegate* quovaDelegate() const { return m_delegate; }

    // From the reader: no frames, no cover mark; one frame, four segments
    // with the cover at 1; else a segment per frame and the cover's index.
    void updatePlayerSlider();
    int segmentCount() const { return m_segments; }
    // -1 without a cover mark.
    int coverMark() const { return m_coverMark; }

    void setTotalValue(double seconds) { m_total = seconds; }
    double totalValue() const { return m_total; }
    // The played and remaining time fields for a time in seconds.
    void updateMovieTimeField(double seconds);
    // The frame slider at time / total; a single-frame video's slider stays.
    void updateMovieTimeProgress(double seconds);
    // Both.
    void updateMovieDuration(double seconds);

    // The frame slider, 0 to 1.
    double quovaProgress() const;
    void setQuovaProgress(double value);
    double volumeSlider() const;
    void setVolumeSlider(double value);
    QVQuovaMuteButton& muteButn() { return m_muteButn; }
    QString playedTimeText() const;
    QString remainingTimeText() const;
    // "mm:ss" of the position, the hours dropped, the seconds rounded.
    static QString playingTimeText(double seconds);
    // "-mm:ss" of what is left of the total, the hours folded into the
    // minutes, the seconds cut.
    static QString remainTimeText(double total, double seconds);
    // The same into a field (setMovieRemainTime takes the position).
    static void setMoviePlayingTime(double seconds, QLabel* field);
    void setMovieRemainTime(double seconds, QLabel* field) const;
    // The button's normal, hover and down images, showing the normal one.
    static void setupButton(PCHoverButton* button, const QString& normal, const QString& hover, const QString& down);

    // The parts, made with the view.
    PCQUOVAPlayerSlider* progressSlider();
    PCHoverButton* replayButn();
    PCVolumeCheckBox* muteCheckBox();
    PCVolumeSlider* volumeSliderControl();
    QLabel* quovaTimeField();
    QLabel* quovaDurationField();

    // The user's side, as the widgets call them.
    void replayAction();
    void muteAction();
    void volumeAction(double value);
    void seekAction(double value);

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    bool singleFrame() const;
    bool answers(QVQuovaPlayerViewControllerDelegate::Method method) const;
    void showSlider();

    PCQUOVAExtractor* m_extractor = nullptr;
    QVQuovaPlayerViewControllerDelegate* m_delegate = nullptr;
    QVQuovaMuteButton m_muteButn;
    int m_segments = 0;
    int m_coverMark = -1;
    int m_frameCount = 0;
    double m_total = 0;
    double m_progress = 0;
    double m_volume = 0.5;
    QString m_playedText;
    QString m_remainingText;
    bool m_showThumb = true;
    QPointer<PCQUOVAPlayerSlider> m_progressSlider;
    QPointer<PCVolumeSlider> m_volumeSlider;
    QPointer<PCHoverButton> m_replay;
    QPointer<PCVolumeCheckBox> m_mute;
    QPointer<QLabel> m_playedLabel;
    QPointer<QLabel> m_remainingLabel;
};
