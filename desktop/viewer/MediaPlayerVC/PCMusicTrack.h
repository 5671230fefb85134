#pragma once
// The sound object of one song, as the music engine plays it: opened from a
// file by path, then play, pause, resume, stop, position, duration, volume
// and the end of the sound with its finished flag. A track paused in the
// middle still reports isPlaying(): the engine's play/pause toggle tells a
// paused song (resume) from one that ran to its end (restart) by that.
//
// Main thread. The application's track plays through the movie player port
// without a picture; tests put a scripted track in its place (setFactory).
#include <QString>

#include <functional>
#include <memory>

class PCMusicTrack;

class PCMusicTrackDelegate
{
public:
    virtual ~PCMusicTrackDelegate() = default;
    // finished is false when the sound was stopped before its end.
    virtual void soundDidFinishPlaying(PCMusicTrack* track, bool finished) = 0;
};

class PCMusicTrack
{
public:
    virtual ~PCMusicTrack() = default;

    // A track of the file at path; null when the file cannot be opened.
    // Throws nothing the caller has to catch, but a factory may throw: the
    // engine logs that and plays nothing.
    static std::unique_ptr<PCMusicTrack> initWithContentsOfFile(const QString& path);

    // True when the sound started.
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool resume() = 0;
    // Ends the sound; the delegate hears finished = false.
    virtual bool stop() = 0;
    virtual bool isPlaying() const = 0;
    // Seconds.
    virtual double currentTime() const = 0;
    virtual void setCurrentTime(double seconds) = 0;
    virtual double duration() const = 0;
    // 0 to 1.
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;

    // Not owned; null forgets it.
    void setDelegate(PCMusicTrackDelegate* delegate) { m_delegate = delegate; }
    PCMusicTrackDelegate* delegate() const { return m_delegate; }

    using Factory = std::function<std::unique_ptr<PCMusicTrack>(const QString& path)>;
    // Tests only; an empty factory restores the application's track.
    static void setFactory(Factory factory);

protected:
    // For the tracks themselves: tells the delegate the sound ended.
    void finished(bool reachedEnd);

private:
    PCMusicTrackDelegate* m_delegate = nullptr;
};
