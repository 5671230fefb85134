#include "PCMusicPlayerControl.h"

#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "PCMediaFile.h"
#include "PCMusicContent.h"

struct PCMusicPlayerControl::State
{
    mutable std::mutex lock;
    QList<std::shared_ptr<PCMusicContent>> playlist;
    int playMode = 0;
    int loopMode = 0;
    int playIndex = 0;
    bool isPlaying = false;
    bool inDevice = false;
    double volume = 0.0;
    bool mute = false;
};

PCMusicPlayerControl::PCMusicPlayerControl()
    : d(std::make_unique<State>())
{
}

PCMusicPlayerControl::~PCMusicPlayerControl() = default;

std::shared_ptr<PCMusicPlayerControl> PCMusicPlayerControl::sharedPCMusicPlayerControl()
{
    return OBLSingleton<PCMusicPlayerControl>::instance();
}

quint32 PCMusicPlayerControl::defaultOutputDeviceID() { return 0; }
float PCMusicPlayerControl::systemVolume() { return 0.0f; }
void PCMusicPlayerControl::setSystemVolume(float) {}

QList<std::shared_ptr<PCMusicContent>> PCMusicPlayerControl::playlist() const
{
    const std::scoped_lock lock(d->lock);
    return d->playlist;
}

void PCMusicPlayerControl::setPlaylist(const QList<std::shared_ptr<PCMusicContent>>& songs)
{
    const std::scoped_lock lock(d->lock);
    d->playlist = songs;
}

void PCMusicPlayerControl::clearPlaylist()
{
    const std::scoped_lock lock(d->lock);
    d->playlist.clear();
}

int PCMusicPlayerControl::playMode() const { const std::scoped_lock lock(d->lock); return d->playMode; }
void PCMusicPlayerControl::setPlayMode(int mode) { const std::scoped_lock lock(d->lock); d->playMode = mode; }
int PCMusicPlayerControl::loopMode() const { const std::scoped_lock lock(d->lock); return d->loopMode; }
void PCMusicPlayerControl::setLoopMode(int mode) { const std::scoped_lock lock(d->lock); d->loopMode = mode; }
int PCMusicPlayerControl::playIndex() const { const std::scoped_lock lock(d->lock); return d->playIndex; }
bool PCMusicPlayerControl::isPlaying() const { const std::scoped_lock lock(d->lock); return d->isPlaying; }
bool PCMusicPlayerControl::play(int) { return false; }
void PCMusicPlayerControl::play() {}
void PCMusicPlayerControl::pause() {}
bool PCMusicPlayerControl::playNext() { return false; }
bool PCMusicPlayerControl::playPervious() { return false; }
int PCMusicPlayerControl::findNextAudio(bool) { return -1; }
void PCMusicPlayerControl::seek(double) {}
double PCMusicPlayerControl::volume() const { const std::scoped_lock lock(d->lock); return d->volume; }
void PCMusicPlayerControl::setVolume(double volume) { const std::scoped_lock lock(d->lock); d->volume = volume; }
bool PCMusicPlayerControl::mute() const { const std::scoped_lock lock(d->lock); return d->mute; }
void PCMusicPlayerControl::setMute(bool mute) { const std::scoped_lock lock(d->lock); d->mute = mute; }
bool PCMusicPlayerControl::inDevice() const { const std::scoped_lock lock(d->lock); return d->inDevice; }
void PCMusicPlayerControl::setInDevice(bool inDevice) { const std::scoped_lock lock(d->lock); d->inDevice = inDevice; }

void PCMusicPlayerControl::deviceVanish()
{
    ++m_vanished;
}

std::shared_ptr<PCMusicContent> PCMusicPlayerControl::playingMusic() const
{
    const std::scoped_lock lock(d->lock);
    if (d->playIndex < 0 || d->playIndex >= d->playlist.size())
        return nullptr;
    return d->playlist.at(d->playIndex);
}

void PCMusicPlayerControl::setPlayingMusic(std::shared_ptr<PCMusicContent> song)
{
    {
        const std::scoped_lock lock(d->lock);
        d->playlist.clear();
        if (song)
            d->playlist.append(song);
        d->playIndex = 0;
    }
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICPLAYING"), std::move(song)));
}

void PCMusicPlayerControl::updatePlaylist(const QList<std::shared_ptr<PCMediaFile>>&) {}
void PCMusicPlayerControl::increaseMusicPlayCount(const QString&) {}
QString PCMusicPlayerControl::queryMusicPath(const QString&) const { return {}; }
bool PCMusicPlayerControl::playAudio(const std::shared_ptr<PCMusicContent>&) { return false; }
void PCMusicPlayerControl::closeAudioTrack() {}
void PCMusicPlayerControl::progress() {}
void PCMusicPlayerControl::soundDidFinishPlaying(PCMusicTrack*, bool) {}
void PCMusicPlayerControl::setPhoneMusicCopy(PhoneMusicCopy) {}
void PCMusicPlayerControl::waitForSoundQueue() {}
