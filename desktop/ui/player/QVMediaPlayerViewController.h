#pragma once
// The music player bar of the player pane (80 high): the playing song's
// picture, title, album, elapsed and remaining time and a seek slider;
// previous, play, pause, next, volume, mute, shuffle and repeat. It mirrors
// the music engine by its notifications, turns a music page's play request
// into a play list and a start index, checks that the chosen file is there,
// and stops phone music when the phone goes.
//
// Its observers are registered when its view loads (the pane shows it the
// first time) and live as long as it does. Widgets on the main thread; the
// engine's notifications hop there.
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLViewController.h"
#include "PCMusicContent.h"

#include <QVariantMap>

#include <functional>
#include <memory>

class OBLOperationQueue;
class PCCheckBox;
class PCHoverButton;
class PCPlayerSlider;
class PCVolumeCheckBox;
class PCVolumeSlider;
class QLabel;

class QVMediaPlayerViewController : public OBLViewController
{
    Q_OBJECT
public:
    static constexpr int ViewHeight = 80;

    QVMediaPlayerViewController();
    ~QVMediaPlayerViewController() override;

    // Main thread: stops music playback when playing. phoneOnly: only a play
    // list of the phone (the phone went), and its display is cleared; else
    // any (a video opens), a library song staying displayed as paused.
    virtual void stopMusicPlaying(bool phoneOnly);
    int stopCount() const { return m_stops; }

    // Plays the candidates by the selection: with one selected song the
    // whole list from that song (the given ID, else the selected one; the
    // list's start when none is listed), with several only the selected
    // songs in the selection's current order, with none the whole list from
    // its start. Then checkMusic.
    void playMediaWithOrder(const QString& songID, const PCMusicContentList& allSongs);
    // The same over the music detail page's songs (inMusicDetailVC), else
    // over every library song in name order; several selected songs are put
    // in their order first.
    void playMedia(const QString& songID, bool inMusicDetailVC);
    // The music page's selected groups (or, with none selected, every group
    // it shows) played through the media operations.
    void playMedias();
    // The chosen song's file must be there: when it is not, the user may
    // drop it from the library; then playback is requested.
    void checkMusic(PCMusicContentList songs, int index);
    // Installs and starts a play request ("MusicPlaylist", "MusicIndex",
    // "Device"); a first song that does not start gives way to the next.
    void playMusic(const QVariantMap& request);

    // Clears the song display.
    void nonMusicPlaying();
    // The display from the stored settings and the engine.
    void reloadView();
    void updatePlayLoopMode();

    // The library's song lists, each song made from its record without a
    // picture.
    PCMusicContentList allMediasInMusicDetail();
    static PCMusicContentList querySongs();
    static PCMusicContentList queryAlbum(const QString& album);
    // An artist's (genre's) songs album by album, the albums in name order,
    // each album's songs by track number, then name.
    static PCMusicContentList queryArtist(const QString& artist);
    static PCMusicContentList queryGenre(const QString& genre);
    static PCMusicContentList queryPlaylist(const QString& playlistID);
    // Where allMediasInMusicDetail takes the detail page's songs from (none
    // until that page provides them).
    using SongsProvider = std::function<PCMusicContentList()>;
    static void setMusicDetailSongsProvider(SongsProvider provider);

    // The time texts. The song's remaining time at its start, from its
    // duration in milliseconds rounded to whole seconds first.
    static QString songDurationText(qint64 milliseconds);
    // The elapsed and remaining fields of a progress in seconds; the hour
    // form once the total reaches an hour. A remaining time of exactly 0
    // shows the total.
    static QString elapsedTimeText(double elapsed, double total);
    static QString remainingTimeText(double elapsed, double total);

    // The control actions, as the buttons call them.
    void previous();
    void next();
    void play();
    void pause();
    void mute();
    void volume();
    void shuffle();
    void repeat();
    void seek();

    // The outlets; made with the view.
    QWidget* musicPlayingView();
    QLabel* songImageView();
    QLabel* songNameField();
    QLabel* songDescField();
    PCPlayerSlider* songProgress();
    QLabel* songTimeField();
    QLabel* songDurationField();
    PCHoverButton* perviousButn();
    PCHoverButton* playButn();
    PCHoverButton* pauseButn();
    PCHoverButton* nextButn();
    PCVolumeSlider* volumeSlider();
    PCVolumeCheckBox* muteButn();
    PCCheckBox* shuffleButn();
    PCHoverButton* repeatButn();

    // Tests: until the bar's background work (previous, next, the empty-list
    // start) has ended.
    void waitForBackgroundWork();

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    void playingMusicProgressChanged(const QVariantMap& times);
    void playingMusicChanged(const PCMusicContentPtr& song);
    void playingMusicFinished();
    void playingMusicMissed();
    void showSong(const PCMusicContent& song, bool albumOnlyWhenSet);
    void showPlayButton(bool showPlay);
    void playFromCentrePage();
    PCMusicContentList candidatesByDetail(bool inMusicDetailVC);

    struct Outlets;
    std::unique_ptr<Outlets> m_ui;
    std::unique_ptr<OBLOperationQueue> m_background;
    QList<OBLNotificationCenter::ObserverId> m_observers;
    int m_stops = 0;
    // Declared last: queued display work is dropped once the bar is gone.
    OBLMainThreadHops m_hops;
};
