#pragma once
// A scripted movie port: records what the page asked, and lets the test
// decide the load state, the duration, the position and the end.
#include "QVMoviePlayerPort.h"

#include <QStringList>

#include <memory>

class FakeMoviePlayerPort : public QVMoviePlayerPort
{
public:
    void open(const QString& path) override
    {
        m_path = path;
        m_state = LoadingMedia;
        calls << QStringLiteral("open %1").arg(path);
    }
    void close() override
    {
        m_playing = false;
        calls << QStringLiteral("close");
    }
    QString path() const override { return m_path; }
    int loadState() const override { return m_state; }
    double duration() const override { return m_duration; }
    double position() const override { return m_position; }
    void setPosition(double seconds) override
    {
        m_position = seconds;
        calls << QStringLiteral("seek %1").arg(seconds);
        emit positionChanged(seconds);
    }
    void play() override
    {
        m_playing = true;
        calls << QStringLiteral("play");
        emit playingChanged(true);
    }
    void pause() override
    {
        m_playing = false;
        calls << QStringLiteral("pause");
        emit playingChanged(false);
    }
    bool isPlaying() const override { return m_playing; }
    double rate() const override { return m_playing ? m_rate : 0.0; }
    void setRate(double rate) override
    {
        calls << QStringLiteral("rate %1").arg(rate);
        if (rate <= 0) {
            pause();
            return;
        }
        m_rate = rate;
        if (!m_playing)
            play();
    }
    bool isMuted() const override { return m_muted; }
    void setMuted(bool muted) override { m_muted = muted; }
    double volume() const override { return m_volume; }
    void setVolume(double volume) override { m_volume = volume; }
    QWidget* videoWidget() override { return nullptr; }

    // The test's side.
    void finishLoading(int state, double duration)
    {
        m_state = state;
        m_duration = duration;
        emit durationChanged(duration);
        emit loadStateChanged(state);
    }
    void moveTo(double seconds)
    {
        m_position = seconds;
        emit positionChanged(seconds);
    }
    void end()
    {
        m_playing = false;
        m_position = m_duration;
        emit playingChanged(false);
        emit reachedEnd();
    }

    QStringList calls;

private:
    QString m_path;
    int m_state = LoadingMedia;
    double m_duration = 0;
    double m_position = 0;
    bool m_playing = false;
    double m_rate = 1;
    bool m_muted = false;
    double m_volume = 1;
};

// Installs a factory handing out fake ports and keeps the last one made.
class FakeMoviePlayerPorts
{
public:
    FakeMoviePlayerPorts()
    {
        QVMoviePlayerPort::setFactory([this] {
            auto port = std::make_unique<FakeMoviePlayerPort>();
            last = port.get();
            ++made;
            return port;
        });
    }
    ~FakeMoviePlayerPorts() { QVMoviePlayerPort::setFactory({}); }
    FakeMoviePlayerPorts(const FakeMoviePlayerPorts&) = delete;
    FakeMoviePlayerPorts& operator=(const FakeMoviePlayerPorts&) = delete;

    FakeMoviePlayerPort* last = nullptr;
    int made = 0;
};
