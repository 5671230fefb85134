#pragma once
// The application's movie port: Qt Multimedia's player on its GStreamer
// backend, the picture in a video widget the port owns (a page may take it
// into its layout; the port deletes it with itself), the sound through an
// audio output. Main thread.
#include "QVMoviePlayerPort.h"

#include <QPointer>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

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

private:
    void mediaStatusChanged();
    void setLoadState(int state);

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QPointer<QVideoWidget> m_video;
    QString m_path;
    int m_state = LoadingMedia;
};
