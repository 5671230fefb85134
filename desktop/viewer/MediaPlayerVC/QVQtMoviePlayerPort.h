#pragma once
// The application's movie port: Qt Multimedia's player on its GStreamer
// backend, the picture in a video widget the port owns (a page may take it
// into its layout; the port deletes it with itself), the sound through an
// audio output. Main thread.
//
// Qt starts GStreamer with the first player or video widget, and on a fresh
// home GStreamer first reads every plug-in for its registry: a good part of
// a second on the main thread. That start runs once on a worker instead;
// the ports made meanwhile show a black picture, keep what they are told
// (file, sound, position, playing), and make their player once it is over.
// GStreamer writes its registry into the cache folder as it starts: a
// test's home waits for that start before it goes (OBLHomeWriters).
#include "QVMoviePlayerPort.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

// The widget a port's picture is drawn in: black until the player's video
// widget is made inside it, which then fills it. Keeps the aspect-ratio mode
// a view gives it for that video widget.
class QVMoviePicture : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(Qt::AspectRatioMode aspectRatioMode READ aspectRatioMode WRITE setAspectRatioMode)
public:
    QVMoviePicture();

    Qt::AspectRatioMode aspectRatioMode() const { return m_mode; }
    void setAspectRatioMode(Qt::AspectRatioMode mode);
    // Null until the player is made.
    QVideoWidget* video() const { return m_video; }
    QVideoWidget* makeVideo();

private:
    Qt::AspectRatioMode m_mode = Qt::KeepAspectRatio;
    QVideoWidget* m_video = nullptr;
};

class QVQtMoviePlayerPort : public QVMoviePlayerPort
{
    Q_OBJECT
public:
    QVQtMoviePlayerPort();
    ~QVQtMoviePlayerPort() override;

    void open(const QString& path) override;
    void close() override;
    QString path() const override { return m_path; }
    int loadState() const override { return m_state; }
    double duration() const override;
    double position() const override;
    void setPosition(double seconds) override;
    void play() override;
    void pause() override;
    bool isPlaying() const override;
    double rate() const override;
    void setRate(double rate) override;
    bool isMuted() const override;
    void setMuted(bool muted) override;
    double volume() const override;
    void setVolume(double volume) override;
    QWidget* videoWidget() override;

    // False while the media framework is still starting (no player yet).
    bool hasPlayer() const { return m_player != nullptr; }

    // How the media framework is started, on a worker, before the first
    // player is made. Tests only: the next port made starts it anew through
    // this; an empty one restores the application's own.
    static void setBackendStart(std::function<void()> start);

private:
    void makePlayer();
    void mediaStatusChanged();
    void setLoadState(int state);

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QPointer<QVMoviePicture> m_picture;
    QString m_path;
    int m_state = LoadingMedia;
    // What the port was told before its player was made.
    bool m_muted = false;
    double m_volume = 1.0;
    double m_pendingPosition = 0;
    double m_pendingRate = 1.0;
    bool m_wantsPlaying = false;
};
