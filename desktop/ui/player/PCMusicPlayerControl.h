#pragma once
// The application's one music engine: the play list, the song playing from
// it through a PCMusicTrack, the choice of the next or previous song by the
// play mode (0 in order, 1 shuffle) and the loop mode (0 no repeat, 1 repeat
// all, 2 repeat one), the progress and song notifications, the play counts
// in the media store and the system's output volume.
//
// Any thread. The play list, its index and the flags sit under one lock;
// notifications are posted outside it, in the engine's order of effects.
// The track lives on the main thread: loading and starting a song hop there
// (blocking), so the song and the first progress notifications come from
// the main thread. findNextAudio() runs on its caller's thread and may post
// PCMusicTrackMissedNotification there.
#include "PCMusicTrack.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class OBLOperationQueue;
class PCMediaFile;
class PCMusicContent;

// Object: the song (std::shared_ptr<PCMusicContent>) that started from its
// beginning.
inline constexpr char PCMusicTrackChangedPlayingNotification[] = "PCMusicTrackChangedPlayingNotification";
// User information "CurrentTime" and "TotalTime": seconds (float) of the
// track's position and duration; at each start, every tick, after a seek.
inline constexpr char PCMusicTrackChangedProgressNotification[] = "PCMusicTrackChangedProgressNotification";
// The play list is or became empty, or playback stopped at its end.
inline constexpr char PCMusicTrackMissedNotification[] = "PCMusicTrackMissedNotification";
// Observed by the bar; the engine does not post it.
inline constexpr char PCMusicTrackFinishedNotification[] = "PCMusicTrackFinishedNotification";

class PCMusicPlayerControl : public PCMusicTrackDelegate
{
public:
    enum PlayMode : int { PlayInOrder = 0, PlayShuffle = 1 };
    enum LoopMode : int { LoopNone = 0, LoopAll = 1, LoopOne = 2 };

    PCMusicPlayerControl();
    ~PCMusicPlayerControl() override;
    PCMusicPlayerControl(const PCMusicPlayerControl&) = delete;
    PCMusicPlayerControl& operator=(const PCMusicPlayerControl&) = delete;

    static std::shared_ptr<PCMusicPlayerControl> sharedPCMusicPlayerControl();

    // The system's output, through SystemVolume: the default output device
    // (0 when none), its volume (0.0 when unreadable or outside 0 to 1), and
    // setting it (below 0.001 mutes the device instead). The class-level
    // "setVolume:" is named setSystemVolume here: the instance's setVolume
    // sets the player's own volume.
    static quint32 defaultOutputDeviceID();
    static float systemVolume();
    static void setSystemVolume(float volume);

    QList<std::shared_ptr<PCMusicContent>> playlist() const;
    // Replaces the list's contents; nothing stops, playIndex is kept.
    void setPlaylist(const QList<std::shared_ptr<PCMusicContent>>& songs);
    // Empties the list; posts PCMusicTrackMissedNotification unless playing.
    void clearPlaylist();

    int playMode() const;
    // Shuffle turns repeat-one off.
    void setPlayMode(int mode);
    int loopMode() const;
    // Repeat-one turns shuffle off.
    void setLoopMode(int mode);
    int playIndex() const;
    bool isPlaying() const;

    // Makes the song at index current and starts it; false when the index
    // is outside the list, the file is missing (a phone song off the main
    // thread is copied first), the song has no duration or no track opens.
    bool play(int index);
    // The pause/play toggle of the loaded track: pause, resume, or restart a
    // track that ran to its end.
    void play();
    void pause();
    bool playNext();
    // The previous song ("playPervious" is the engine's own spelling).
    bool playPervious();
    // The index to play next (forward) or before, -1 for none; prunes the
    // list of songs whose files are gone, and at the end of the list without
    // repeat stops and empties it.
    int findNextAudio(bool forward);
    // fraction 0 to 1 of the song.
    void seek(double fraction);

    double volume() const;
    // The player's volume, given to the loaded track at once.
    void setVolume(double volume);
    bool mute() const;
    void setMute(bool mute);

    bool inDevice() const;
    // Whether the play list came from the phone.
    void setInDevice(bool inDevice);
    // The phone went: a phone play list is emptied (no notification; the
    // track goes on).
    void deviceVanish();
    int deviceVanishCount() const { return m_vanished.load(); }

    // The song at playIndex; null when the list is empty or the index lies
    // outside it.
    std::shared_ptr<PCMusicContent> playingMusic() const;
    // Tests of the pages: the list becomes that one song (empty for null) at
    // index 0 and "PC_NOTIFICATION_MUSICPLAYING" is posted with it.
    void setPlayingMusic(std::shared_ptr<PCMusicContent> song);

    // Drops the songs of removed library items from the list; a current
    // song among them gives way to the first that remains.
    void updatePlaylist(const QList<std::shared_ptr<PCMediaFile>>& removed);

    // Counts a start in the media store (calling thread's context) and posts
    // "PC_NOTIFICATION_MUSICDIRTY"; nothing for an ID without a record.
    void increaseMusicPlayCount(const QString& mediaID);
    // The record's path; empty when there is none.
    QString queryMusicPath(const QString& mediaID) const;

    // Main thread: loads and starts the song's track.
    bool playAudio(const std::shared_ptr<PCMusicContent>& song);
    // Stops, forgets and frees the loaded track (any thread; hops to the
    // main thread).
    void closeAudioTrack();
    // The quit: the ends of songs already queued are dropped (none starts
    // the next song against stores about to close), the progress timer
    // stops and the track is stopped and freed. Main thread; the engine
    // plays nothing afterwards unless asked again.
    void stopForQuit();
    // The progress timer's tick.
    void progress();
    // The track's end: the next song on the "sound" queue when finished.
    void soundDidFinishPlaying(PCMusicTrack* track, bool finished) override;

    // A phone song whose file is missing is copied to the Mac by this,
    // off the main thread: to = the song's path, from = its media ID (its
    // phone path). True when the copy succeeded. None is set until the
    // phone-media player sets one; without it such a song does not start.
    using PhoneMusicCopy = std::function<bool(const QString& to, const QString& from)>;
    static void setPhoneMusicCopy(PhoneMusicCopy copy);

    // Tests: until the "sound" queue has run what it holds.
    void waitForSoundQueue();

private:
    struct State;
    std::unique_ptr<State> d;
    std::atomic<int> m_vanished{0};
};
