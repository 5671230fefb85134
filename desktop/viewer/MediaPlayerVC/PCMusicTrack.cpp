#include "PCMusicTrack.h"

#include "QVMoviePlayerPort.h"

#include <QFileInfo>
#include <QObject>

#include <mutex>

namespace {

std::mutex g_musicTrackFactoryLock;
PCMusicTrack::Factory& musicTrackFactory()
{
    static PCMusicTrack::Factory factory;
    return factory;
}

// The application's track: the movie port, whose picture nobody shows. The
// port opens the file asynchronously; until it has, the duration reads 0.
class PCQtMusicTrack : public PCMusicTrack
{
public:
    explicit PCQtMusicTrack(const QString& path)
        : m_port(QVMoviePlayerPort::create())
    {
        QObject::connect(m_port.get(), &QVMoviePlayerPort::reachedEnd, m_port.get(), [this] {
            if (!m_started)
                return;
            m_started = false;
            finished(true);
        });
        m_port->open(path);
    }

    bool play() override
    {
        m_port->setPosition(0.0);
        m_port->play();
        m_started = true;
        return true;
    }
    bool pause() override
    {
        m_port->pause();
        return m_started;
    }
    bool resume() override
    {
        if (!m_started)
            return false;
        m_port->play();
        return true;
    }
    bool stop() override
    {
        const bool wasStarted = std::exchange(m_started, false);
        m_port->close();
        if (wasStarted)
            finished(false);
        return true;
    }
    // A paused track counts as playing until it ends or is stopped.
    bool isPlaying() const override { return m_started; }
    double currentTime() const override { return m_port->position(); }
    void setCurrentTime(double seconds) override { m_port->setPosition(seconds); }
    double duration() const override { return m_port->duration(); }
    void setVolume(float volume) override { m_port->setVolume(double(volume)); }
    float volume() const override { return float(m_port->volume()); }

private:
    std::unique_ptr<QVMoviePlayerPort> m_port;
    bool m_started = false;
};

} // namespace

std::unique_ptr<PCMusicTrack> PCMusicTrack::initWithContentsOfFile(const QString& path)
{
    Factory factory;
    {
        const std::scoped_lock lock(g_musicTrackFactoryLock);
        factory = musicTrackFactory();
    }
    if (factory)
        return factory(path);
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return nullptr;
    return std::make_unique<PCQtMusicTrack>(path);
}

void PCMusicTrack::setFactory(Factory factory)
{
    const std::scoped_lock lock(g_musicTrackFactoryLock);
    musicTrackFactory() = std::move(factory);
}

void PCMusicTrack::finished(bool reachedEnd)
{
    if (m_delegate)
        m_delegate->soundDidFinishPlaying(this, reachedEnd);
}
