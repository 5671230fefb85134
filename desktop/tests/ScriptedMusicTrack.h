#pragma once
// The music engine's tests: a scripted sound object in place of the real
// track (it opens any file that exists, plays by flags and is run to its end
// by the test), and a fake mixer in place of ALSA's. Both live on the main
// thread, as the engine keeps its track there.
#include "OBLSingleton.h"
#include "PCMusicTrack.h"
#include "SystemVolume.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class ScriptedMusicTrack : public PCMusicTrack
{
public:
    explicit ScriptedMusicTrack(QString path)
        : m_path(std::move(path))
    {
        s_current = this;
        s_opened.append(m_path);
    }
    ~ScriptedMusicTrack() override
    {
        if (s_current == this)
            s_current = nullptr;
    }

    // Puts the scripted track in place: files that exist open, with a
    // duration of 180 s unless durations names another.
    static void install()
    {
        s_current = nullptr;
        s_opened.clear();
        PCMusicTrack::setFactory([](const QString& path) -> std::unique_ptr<PCMusicTrack> {
            if (!QFile::exists(path))
                return nullptr;
            return std::make_unique<ScriptedMusicTrack>(path);
        });
    }
    static void uninstall()
    {
        PCMusicTrack::setFactory({});
        s_current = nullptr;
    }
    // The loaded track, null when none.
    static ScriptedMusicTrack* current() { return s_current; }
    // Paths opened, in order.
    static QStringList opened() { return s_opened; }

    // The sound runs out: not playing any more, at its end, the delegate told.
    void runToEnd()
    {
        m_started = false;
        m_paused = false;
        m_position = m_duration;
        finished(true);
    }

    const QString& path() const { return m_path; }
    bool isPaused() const { return m_paused; }

    bool play() override
    {
        m_started = true;
        m_paused = false;
        return true;
    }
    bool pause() override
    {
        m_paused = m_started;
        return true;
    }
    bool resume() override
    {
        m_paused = false;
        return true;
    }
    bool stop() override
    {
        const bool was = std::exchange(m_started, false);
        if (was)
            finished(false);
        return true;
    }
    bool isPlaying() const override { return m_started; }
    double currentTime() const override { return m_position; }
    void setCurrentTime(double seconds) override { m_position = seconds; }
    double duration() const override { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    void setVolume(float volume) override { m_volume = volume; }
    float volume() const override { return m_volume; }

private:
    inline static ScriptedMusicTrack* s_current = nullptr;
    inline static QStringList s_opened;
    QString m_path;
    bool m_started = false;
    bool m_paused = false;
    double m_position = 0.0;
    double m_duration = 180.0;
    float m_volume = 1.0f;
};

// A mixer with one device (or none), a volume and a mute switch; each
// control may be missing.
class FakeMixer : public SystemVolume
{
public:
    quint32 device = 3;
    bool hasVolume = true;
    bool hasMute = true;
    float level = 0.25f;
    bool muted = false;
    int writes = 0;

    static std::shared_ptr<FakeMixer> install()
    {
        auto mixer = std::make_shared<FakeMixer>();
        OBLSingleton<SystemVolume>::replace(mixer);
        return mixer;
    }

    quint32 defaultOutputDevice() override { return device; }
    bool hasControl(quint32 id, Control control) override
    {
        return id == device && (control == Control::Volume ? hasVolume : hasMute);
    }
    bool isControlSettable(quint32 id, Control control) override { return hasControl(id, control); }
    std::optional<float> volume(quint32 id) override
    {
        return id == device && hasVolume ? std::optional<float>(level) : std::nullopt;
    }
    bool setVolume(quint32 id, float value) override
    {
        if (id != device)
            return false;
        ++writes;
        level = value;
        return true;
    }
    bool setMute(quint32 id, bool value) override
    {
        if (id != device)
            return false;
        ++writes;
        muted = value;
        return true;
    }
};
