#pragma once
// The older tree's highlight-video bar: replay, mute and volume, a progress
// slider cut into the video's highlight shots with the cover marked, the
// video's name, the elapsed and the remaining time. It tells its delegate
// (the highlight-video controller) what the user did and follows the
// controller's progress reports ("QUOVAVIDEOPROCESS"). A released slider
// snaps to the start of the shot under it 0.01 s later, on the clock in
// force. Main thread.
#include "OBLNotificationCenter.h"
#include "PCMediaViewController.h"

#include <QObject>

#include <chrono>
#include <memory>

class PCHoverButton;
class PCQUOVAExtractor;
class PCQUOVAPlayerSlider;
class PCVolumeCheckBox;
class PCVolumeSlider;
class QLabel;

// All required; implemented by the highlight-video controller.
class PCQuovaToolbarViewControllerDelegate
{
public:
    virtual ~PCQuovaToolbarViewControllerDelegate() = default;
    virtual void replay(QObject* sender) = 0;
    virtual void mute(QObject* sender) = 0;
    virtual void volume(PCVolumeSlider* slider) = 0;
    // seek:progress: — the slider's fraction, 0 to 1.
    virtual void seekProgress(PCQUOVAPlayerSlider* slider, double progress) = 0;
    // seek:quovaIndex: — a highlight shot; slider null when no user moved it.
    virtual void seekQuovaIndex(PCQUOVAPlayerSlider* slider, qint64 index) = 0;
};

class PCQuovaToolbarViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("PCQuovaToolbarViewController"); }
    // Released slider to shot start.
    static constexpr std::chrono::milliseconds SnapDelay{10};

    PCQuovaToolbarViewController();
    ~PCQuovaToolbarViewController() override;

    const std::shared_ptr<PCQUOVAExtractor>& quovaExtractor() const { return m_quovaExtractor; }
    void setQuovaExtractor(std::shared_ptr<PCQUOVAExtractor> extractor) { m_quovaExtractor = std::move(extractor); }
    // Not owned.
    PCQuovaToolbarViewControllerDelegate* quovaToolBarDelegate() const { return m_quovaToolBarDelegate; }
    void setQuovaToolBarDelegate(PCQuovaToolbarViewControllerDelegate* delegate) { m_quovaToolBarDelegate = delegate; }
    double totalValue() const { return m_totalValue; }
    void setTotalValue(double seconds) { m_totalValue = seconds; }
    bool enablePlay() const { return m_enablePlay; }
    void setEnablePlay(bool enable) { m_enablePlay = enable; }
    bool isMuted() const { return m_isMuted; }
    void setIsMuted(bool muted) { m_isMuted = muted; }
    float progress() const { return m_progress; }
    void setProgress(float progress) { m_progress = progress; }

    // Volume and mute from the settings, the slider from the reader.
    void activate() override;
    // The slider from the reader: its shots, its cover and whether it
    // takes the user's seeks; shown at the start.
    void updateQuovaProgress();

    static void setupButton(PCHoverButton* button, const QString& normal, const QString& hover, const QString& down);
    // "%02d:%02d" of the elapsed seconds, "-%02d:%02d" of the remaining ones.
    static QString playingTimeText(double seconds);
    static QString remainTimeText(double seconds);
    static void setMoviePlayingTime(double seconds, QLabel* field);
    static void setMovieRemainTime(double seconds, QLabel* field);
    // The time fields for the elapsed time t against totalValue.
    void updateMovieDuration(double seconds);
    // The highlight shot a slider fraction lies in.
    qint64 currentIndex(float fraction);
    // The snap after a released slider.
    void reloadView(double fraction);

    // The actions, as the controls run them.
    void seekAction();
    void replayAction();
    void muteAction();
    void volumeAction();
    void quovaVideoProgressChanged(const OBLNotification& notification);

    // The parts, made with the view.
    PCHoverButton* replayButn();
    QLabel* quovaNameField();
    QLabel* quovaTimeField();
    QLabel* quovaDurationField();
    PCQUOVAPlayerSlider* quovaProgress();
    PCVolumeSlider* volumeSlider();
    PCVolumeCheckBox* muteButn();

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    int frameCount() const;
    int coverIndex() const;
    void postIsEnableQuova(int enabled);

    std::shared_ptr<PCQUOVAExtractor> m_quovaExtractor;
    PCQuovaToolbarViewControllerDelegate* m_quovaToolBarDelegate = nullptr;
    double m_totalValue = 0;
    bool m_enablePlay = false;
    bool m_isMuted = false;
    float m_progress = 0;
    OBLNotificationCenter::ObserverId m_progressObserver = 0;

    PCHoverButton* m_replayButn = nullptr;
    QLabel* m_quovaNameField = nullptr;
    QLabel* m_quovaTimeField = nullptr;
    QLabel* m_quovaDurationField = nullptr;
    PCQUOVAPlayerSlider* m_quovaProgress = nullptr;
    PCVolumeSlider* m_volumeSlider = nullptr;
    PCVolumeCheckBox* m_muteButn = nullptr;
};
