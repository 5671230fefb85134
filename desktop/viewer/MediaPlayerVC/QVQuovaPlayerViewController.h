#pragma once
// The highlight-video player controls of the bottom pane: frame slider with
// the cover mark, time fields, replay, mute and volume. The controls tell
// their delegate what the user did; the page that plays tells them the time.
#include "OBLViewController.h"

#include <QPointer>

class PCQUOVAExtractor;
class QLabel;
class QPushButton;
class QSlider;
class QVQuovaPlayerViewController;

// Each call has a default that does nothing, so a delegate answers only
// what it handles.
class QVQuovaPlayerViewControllerDelegate
{
public:
    virtual ~QVQuovaPlayerViewControllerDelegate() = default;
    virtual void replay(QVQuovaPlayerViewController* controls) { (void)controls; }
    virtual void mute(QVQuovaPlayerViewController* controls) { (void)controls; }
    virtual void volume(QVQuovaPlayerViewController* controls, double value) { (void)controls, (void)value; }
    // value: the frame slider, 0 to 1.
    virtual void seek(QVQuovaPlayerViewController* controls, double value) { (void)controls, (void)value; }
};

// The mute button: a toggle that also remembers the volume it stands for.
class QVQuovaMuteButton
{
public:
    bool isMute() const { return m_mute; }
    void setMute(bool mute) { m_mute = mute; }
    double volume() const { return m_volume; }
    void setVolume(double volume) { m_volume = volume; }

private:
    bool m_mute = false;
    double m_volume = 0.5;
};

class QVQuovaPlayerViewController : public OBLViewController
{
    Q_OBJECT
public:
    // The slider's steps between 0 and 1.
    static constexpr int sliderSteps = 10000;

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

    // The user's side, as the widgets call them.
    void replayAction();
    void muteAction();
    void volumeAction(double value);
    void seekAction(double value);

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    bool singleFrame() const;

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
    QPointer<QSlider> m_progressSlider;
    QPointer<QSlider> m_volumeSlider;
    QPointer<QLabel> m_playedLabel;
    QPointer<QLabel> m_remainingLabel;
};
