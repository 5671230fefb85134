#pragma once
// One movie player for every page that plays a video or a highlight clip:
// an asynchronous open with a load state, duration, position, mute, volume
// and an end. The application's port plays through Qt Multimedia; tests
// put a scripted one in its place through setFactory().
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

class QVMoviePlayerPort : public QObject
{
    Q_OBJECT
public:
    // Load states as the pages compare them: below LoadedMedia still loading.
    static constexpr int InvalidMedia = -1;
    static constexpr int LoadingMedia = 0;
    static constexpr int LoadedMedia = 2000;
    static constexpr int BufferedMedia = 10000;

    ~QVMoviePlayerPort() override = default;

    // Starts opening the file; loadStateChanged() reports how it went.
    virtual void open(const QString& path) = 0;
    virtual void close() = 0;
    virtual QString path() const = 0;
    virtual int loadState() const = 0;
    // Seconds; 0 while unknown.
    virtual double duration() const = 0;
    virtual double position() const = 0;
    virtual void setPosition(double seconds) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    // The playing speed: 0 while not playing, 1 normal. A positive rate
    // plays at it, 0 pauses. A port without speeds plays at 1.
    virtual double rate() const { return isPlaying() ? 1.0 : 0.0; }
    virtual void setRate(double rate)
    {
        if (rate > 0)
            play();
        else
            pause();
    }
    virtual bool isMuted() const = 0;
    virtual void setMuted(bool muted) = 0;
    // 0 to 1.
    virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;
    // The widget the picture is drawn in; null for a port without pictures.
    virtual QWidget* videoWidget() = 0;

    using Factory = std::function<std::unique_ptr<QVMoviePlayerPort>()>;
    // The port a page plays with: the factory's when one is set, else the
    // application's own over Qt Multimedia.
    static std::unique_ptr<QVMoviePlayerPort> create();
    // Tests only; an empty factory restores the application's port.
    static void setFactory(Factory factory);

signals:
    void loadStateChanged(int state);
    void durationChanged(double seconds);
    void positionChanged(double seconds);
    void playingChanged(bool playing);
    void reachedEnd();
};
