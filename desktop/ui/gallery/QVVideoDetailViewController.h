#pragma once
// The video detail page: plays one video of the gallery (a library video,
// a slow-motion video, or a phone video available on this computer) in its
// movie view, keeps the bottom pane's video controls in step, goes full
// screen and back, sends the video to the phone or removes it, shows whether
// it is on the phone, and leaves itself (through the view path) when the
// movie has ended or the video was deleted. Main thread, except
// exitFullScreenWhenVideoPlaying.
#include "OBLClock.h"
#include "OBLViewController.h"
#include "PCQTMovieView.h"
#include "QVFullScreenWindowController.h"
#include "QVVideoPlayerViewController.h"

#include <QList>
#include <QPointer>

#include <atomic>
#include <memory>

class OBLOperation;
class PCGalleryContent;
class PCMediaFile;
class QVMoviePlayerPort;
class QVPVMediaContent;

class QVVideoDetailViewController : public OBLViewController,
                                    public QVVideoPlayerViewControllerDelegate,
                                    public PCQTMovieViewDelegate,
                                    public QVFullScreenWindowControllerDelegate
{
    Q_OBJECT
public:
    // Progress ticks after the asynchronous open and after the fallback.
    static constexpr std::chrono::milliseconds AsyncProgressInterval{1000};
    static constexpr std::chrono::milliseconds SyncProgressInterval{500};

    QVVideoDetailViewController();
    ~QVVideoDetailViewController() override;

    // Main thread: the movies to play and the one shown first.
    virtual void loadContents(const QList<std::shared_ptr<PCGalleryContent>>& contents, int index);
    QList<std::shared_ptr<PCGalleryContent>> contents() const { return m_movieArray; }
    // Any thread: a phone mounted while a video plays full screen.
    virtual void exitFullScreenWhenVideoPlaying();
    int fullScreenExits() const { return m_fullScreenExits.load(); }

    // The controls' actions (also forwarded by the full-screen window).
    void playVideoAction(QObject* sender) override;
    void pauseVideoAction(QObject* sender) override;
    void muteVideoAction(QObject* sender) override;
    void seekVideoAction(QObject* sender, double value) override;
    void volumeVideoAction(QObject* sender, double value) override;
    void enterFullScreenAction(QObject* sender) override;
    void exitFullScreenAction(QObject* sender) override;
    // The movie view's.
    void movieViewDoubleClicked(PCQTMovieView* view) override;
    // The full-screen window's.
    void enterFullScreenMode(QVFullScreenWindowController* controller) override;
    void exitFullScreenMode(QVFullScreenWindowController* controller) override;

    // 0 Delete, 2 Send to phone, 3 Remove from phone; others do nothing.
    void doAction(quint64 actionCode) override;
    void notifyUpdateAllMediasMapStatus(const OBLNotification& notification) override;
    void notifyUpdatePartialMapStatus(const OBLNotification& notification) override;
    void notifyUpdateAllEventMapStatus(const OBLNotification& notification) override;
    void notifyUpdatePartialEventMapStatus(const OBLNotification& notification) override;
    void viewCtrlWillDisappear() override;

    // What the page shows and plays with.
    PCQTMovieView* videoView() const { return m_videoView; }
    QVMoviePlayerPort* movie() const { return m_movie.get(); }
    const std::shared_ptr<QVVideoPlayerViewController>& videoPlayVC() const { return m_videoPlayVC; }
    QVFullScreenWindowController* fullScreenWC() const { return m_fullScreenWC.get(); }
    qint64 movieIndex() const { return m_movieIndex; }
    double movieDuration() const { return m_movieDuration; }
    bool hasProgressTimer() const { return m_movieTimer != 0; }

    // Waits until the sends and removals handed to the background are done
    // (tests).
    static void waitForBackgroundWork();

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void playVideo(qint64 index);
    bool openVideo(const QString& path);
    void movieState(int loadState);
    int handleLoadStateChanged();
    void playMovie(qint64 index);
    bool openMovie(const QString& path);
    void playQTMovie();
    void movieTime();
    void finishedPlay();
    void fullScreen();
    void clearMovie();
    void startProgressTimer(std::chrono::milliseconds interval);
    void stopProgressTimer();
    void applyStoredSound();
    void connectMovie();

    void removeInGalleryAlbum();
    void removeInGalleryTimeline();
    void viewPathErrorHandle();
    void mediaContentAddToDevice();
    void mediaContentRemoveFromDevice();
    void transferToDevice(bool send);
    void refreshWholeMapStatus();
    void checkDeviceIndicatir();
    void exitFullScreenWhenVideoPlaying_MainThread();

    // The shown item, or null.
    std::shared_ptr<PCGalleryContent> shownItem() const;
    // The icon-grid entry of the shown video over its library record.
    static std::shared_ptr<QVPVMediaContent> entryOfShownVideo(const std::shared_ptr<PCGalleryContent>& item,
                                                               const std::shared_ptr<PCMediaFile>& record);

    QPointer<PCQTMovieView> m_videoView;
    QList<std::shared_ptr<PCGalleryContent>> m_movieArray;
    OBLClock::TimerId m_movieTimer = 0;
    std::shared_ptr<OBLClock> m_timerClock;
    qint64 m_movieIndex = 0;
    double m_movieDuration = 0;
    std::shared_ptr<QVVideoPlayerViewController> m_videoPlayVC;
    std::unique_ptr<QVFullScreenWindowController> m_fullScreenWC;
    std::unique_ptr<QVMoviePlayerPort> m_movie;
    // The movie came from the synchronous open: a failure there is final.
    bool m_synchronousOpen = false;
    std::atomic<int> m_fullScreenExits{0};
    // Lives as long as the page; indicator answers hold it, not the page.
    std::shared_ptr<int> m_indicatorTarget = std::make_shared<int>(0);
};
