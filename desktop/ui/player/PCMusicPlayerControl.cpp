#include "PCMusicPlayerControl.h"

#include "DCCommonUtility.h"
#include "HubrixAppServices.h"
#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLError.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaData.h"
#include "PCMediaFile.h"
#include "PCMusicContent.h"
#include "QVThumbnailCache.h"
#include "SystemVolume.h"
#include "VLPredicate.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <ctime>
#include <exception>
#include <random>
#include <unordered_set>

namespace {

using EngineSongs = QList<std::shared_ptr<PCMusicContent>>;

std::mutex g_copyLock;
PCMusicPlayerControl::PhoneMusicCopy& phoneMusicCopySlot()
{
    static PCMusicPlayerControl::PhoneMusicCopy copy;
    return copy;
}

bool songFileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// A library song whose file is gone or that cannot be played; phone songs are
// never pruned, they may be copied when they are started.
bool isMissingSong(const PCMusicContent& song)
{
    if (song.isDeviceMusic())
        return false;
    return song.musicDuration() == 0 || !songFileExists(song.musicPath());
}

PCMediaFilePtr songRecordOf(const QString& mediaID)
{
    if (mediaID.isEmpty())
        return nullptr;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QList<PCMediaFilePtr> found =
        store->fetchMediaFiles(store->contextForCurrentThread(), VLPredicate::equal(QStringLiteral("mediaID"), mediaID),
                               {}, 1);
    return found.isEmpty() ? nullptr : found.first();
}

void postEngineNotification(const char* name)
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(name));
}

} // namespace

struct PCMusicPlayerControl::State
{
    // Guards the fields below it; never held while hopping to the main thread
    // or posting.
    mutable std::mutex lock;
    EngineSongs playlist;
    int playMode = PlayInOrder;
    int loopMode = LoopNone;
    int playIndex = 0;
    bool isPlaying = false;
    bool inDevice = false;
    double volume = 0.0;
    bool mute = false;
    OBLClock::TimerId progressTimer = 0;
    std::minstd_rand random;

    // Main thread only.
    std::unique_ptr<PCMusicTrack> musicTrack;

    // The serial "sound" queue of the ends of songs.
    OBLOperationQueue sound{QStringLiteral("sound")};
    // Timer ticks queued for the main thread stop at the engine's end.
    std::shared_ptr<int> alive = std::make_shared<int>();

    void seed() { random.seed(std::uint_fast32_t(std::time(nullptr))); }
    // A random index other than playIndex, for at least two songs (lock held).
    int randomIndex()
    {
        const int count = int(playlist.size());
        int index = 0;
        do {
            index = int(random() % std::uint_fast32_t(count));
        } while (index == playIndex);
        return index;
    }
    OBLClock::TimerId takeTimer()
    {
        return std::exchange(progressTimer, 0);
    }
};

PCMusicPlayerControl::PCMusicPlayerControl()
    : d(std::make_unique<State>())
{
    d->sound.setMaxConcurrentOperationCount(1);
    d->volume = double(systemVolume());
    d->seed();
    // The quit finds the engine, if one was made, through the set-up's hook.
    HubrixAppServices::setStopMusicForQuit([] {
        if (const auto engine = OBLSingleton<PCMusicPlayerControl>::existing())
            engine->stopForQuit();
    });
}

PCMusicPlayerControl::~PCMusicPlayerControl()
{
    d->sound.cancelAllOperations();
    d->sound.waitUntilAllOperationsAreFinished();
    if (const OBLClock::TimerId timer = d->takeTimer())
        OBLClock::current()->stopTimer(timer);
    if (d->musicTrack) {
        d->musicTrack->setDelegate(nullptr);
        d->musicTrack->stop();
    }
}

std::shared_ptr<PCMusicPlayerControl> PCMusicPlayerControl::sharedPCMusicPlayerControl()
{
    return OBLSingleton<PCMusicPlayerControl>::instance();
}

// --- The system's output -------------------------------------------------------------

quint32 PCMusicPlayerControl::defaultOutputDeviceID()
{
    const quint32 device = SystemVolume::sharedSystemVolume()->defaultOutputDevice();
    if (device == 0)
        PCLogControl::outputLog("Cannot find default output device!");
    return device;
}

float PCMusicPlayerControl::systemVolume()
{
    const quint32 device = defaultOutputDeviceID();
    if (device == 0) {
        PCLogControl::outputLog("Unknown device");
        return 0.0f;
    }
    const auto mixer = SystemVolume::sharedSystemVolume();
    const std::optional<float> volume =
        mixer->hasControl(device, SystemVolume::Control::Volume) ? mixer->volume(device) : std::nullopt;
    if (!volume) {
        PCLogControl::outputLog("No volume returned for device 0x%0x", device);
        return 0.0f;
    }
    if (*volume < 0.0f || *volume > 1.0f)
        return 0.0f;
    return *volume;
}

void PCMusicPlayerControl::setSystemVolume(float volume)
{
    if (volume < 0.0f || volume > 1.0f) {
        PCLogControl::outputLog("Requested volume out of range (%.2f)", double(volume));
        return;
    }
    const bool muting = volume < 0.001f;
    if (muting)
        PCLogControl::outputLog("Requested mute");
    else
        PCLogControl::outputLog("Requested volume %.2f", double(volume));
    const quint32 device = defaultOutputDeviceID();
    if (device == 0) {
        PCLogControl::outputLog("Unknown device");
        return;
    }
    const auto mixer = SystemVolume::sharedSystemVolume();
    const SystemVolume::Control control = muting ? SystemVolume::Control::Mute : SystemVolume::Control::Volume;
    if (!mixer->hasControl(device, control) || !mixer->isControlSettable(device, control)) {
        PCLogControl::outputLog("Device 0x%0x does not support volume control", device);
        return;
    }
    if (muting) {
        if (!mixer->setMute(device, true))
            PCLogControl::outputLog("Unable to set volume for device 0x%0x", device);
        return;
    }
    if (!mixer->setVolume(device, volume))
        PCLogControl::outputLog("Unable to set volume for device 0x%0x", device);
    if (mixer->hasControl(device, SystemVolume::Control::Mute) &&
        mixer->isControlSettable(device, SystemVolume::Control::Mute)) {
        if (!mixer->setMute(device, false))
            PCLogControl::outputLog("Unable to set volume for device 0x%0x", device);
    } else {
        PCLogControl::outputLog("Device 0x%0x does not support muting", device);
    }
}

// --- The play list and the modes -----------------------------------------------------

EngineSongs PCMusicPlayerControl::playlist() const
{
    const std::scoped_lock lock(d->lock);
    return d->playlist;
}

void PCMusicPlayerControl::setPlaylist(const EngineSongs& songs)
{
    const std::scoped_lock lock(d->lock);
    d->playlist = songs;
}

void PCMusicPlayerControl::clearPlaylist()
{
    bool playing = false;
    {
        const std::scoped_lock lock(d->lock);
        d->playlist.clear();
        playing = d->isPlaying;
    }
    if (!playing)
        postEngineNotification(PCMusicTrackMissedNotification);
}

int PCMusicPlayerControl::playMode() const
{
    const std::scoped_lock lock(d->lock);
    return d->playMode;
}

void PCMusicPlayerControl::setPlayMode(int mode)
{
    const std::scoped_lock lock(d->lock);
    d->playMode = mode;
    if (mode == PlayShuffle && d->loopMode == LoopOne)
        d->loopMode = LoopNone;
}

int PCMusicPlayerControl::loopMode() const
{
    const std::scoped_lock lock(d->lock);
    return d->loopMode;
}

void PCMusicPlayerControl::setLoopMode(int mode)
{
    const std::scoped_lock lock(d->lock);
    d->loopMode = mode;
    if (mode == LoopOne && d->playMode == PlayShuffle)
        d->playMode = PlayInOrder;
}

int PCMusicPlayerControl::playIndex() const
{
    const std::scoped_lock lock(d->lock);
    return d->playIndex;
}

bool PCMusicPlayerControl::isPlaying() const
{
    const std::scoped_lock lock(d->lock);
    return d->isPlaying;
}

double PCMusicPlayerControl::volume() const
{
    const std::scoped_lock lock(d->lock);
    return d->volume;
}

void PCMusicPlayerControl::setVolume(double volume)
{
    {
        const std::scoped_lock lock(d->lock);
        d->volume = volume;
    }
    OBLMainThread::sync([this, volume] {
        if (d->musicTrack)
            d->musicTrack->setVolume(float(volume));
    });
}

bool PCMusicPlayerControl::mute() const
{
    const std::scoped_lock lock(d->lock);
    return d->mute;
}

void PCMusicPlayerControl::setMute(bool mute)
{
    double volume = 0.0;
    {
        const std::scoped_lock lock(d->lock);
        d->mute = mute;
        volume = mute ? 0.0 : d->volume;
    }
    OBLMainThread::sync([this, volume] {
        if (d->musicTrack)
            d->musicTrack->setVolume(float(volume));
    });
}

bool PCMusicPlayerControl::inDevice() const
{
    const std::scoped_lock lock(d->lock);
    return d->inDevice;
}

void PCMusicPlayerControl::setInDevice(bool inDevice)
{
    const std::scoped_lock lock(d->lock);
    d->inDevice = inDevice;
}

void PCMusicPlayerControl::deviceVanish()
{
    ++m_vanished;
    const std::scoped_lock lock(d->lock);
    if (d->inDevice)
        d->playlist.clear();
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
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICPLAYING), std::move(song)));
}

// --- Starting songs ------------------------------------------------------------------

bool PCMusicPlayerControl::play(int index)
{
    std::shared_ptr<PCMusicContent> song;
    {
        const std::scoped_lock lock(d->lock);
        if (index < 0 || index >= d->playlist.size())
            return false;
        d->playIndex = index;
        song = d->playlist.at(index);
    }
    closeAudioTrack();
    if (!song)
        return false;

    if (!songFileExists(song->musicPath())) {
        if (!song->isDeviceMusic())
            return false;
        // On the main thread the copy would hold the window up: the start goes
        // on and fails for the missing file.
        if (!OBLMainThread::isMainThread()) {
            PhoneMusicCopy copy;
            {
                const std::scoped_lock lock(g_copyLock);
                copy = phoneMusicCopySlot();
            }
            if (!copy || !copy(song->musicPath(), song->musicUUID()))
                return false;
        }
    }
    if (song->musicDuration() == 0)
        return false;

    if (song->isDeviceMusic() && songFileExists(song->musicPath())) {
        // A throw-away record under a fresh ID: the reader's cache never
        // answers it from an earlier read.
        auto record = std::make_shared<PCMediaFile>();
        record->setMediaID(DCCommonUtility::createUUID());
        record->setMediaPath(song->musicPath());
        const auto read = PCMediaData::sharedPCMediaData()->getMediaData(record);
        if (read && read->mediaThumbnail().value_or(0) == 1) {
            const QString id = read->mediaID().value_or(QString());
            const QString picture = QDir(QVThumbnailCache::thumbnailCacheDirectory())
                                        .filePath(QStringLiteral("%1/%2_1.jpg").arg(id.left(2), id));
            const QImage image(picture);
            if (!image.isNull())
                song->setMusicThumbnail(image);
        }
    }

    bool started = false;
    if (!OBLMainThread::sync([&] { started = playAudio(song); }))
        return false;
    if (!started)
        return false;
    const std::scoped_lock lock(d->lock);
    d->isPlaying = true;
    return true;
}

bool PCMusicPlayerControl::playAudio(const std::shared_ptr<PCMusicContent>& song)
{
    closeAudioTrack();
    if (!song)
        return false;
    std::unique_ptr<PCMusicTrack> track;
    try {
        track = PCMusicTrack::initWithContentsOfFile(song->musicPath());
    } catch (const std::exception& exception) {
        PCLogControl::outputLog("Method:playAudio exception:%s", exception.what());
    } catch (...) {
        PCLogControl::outputLog("Method:playAudio exception:%s", "unknown");
    }
    if (!track)
        return false;

    float volume = 0.0f;
    OBLClock::TimerId oldTimer = 0;
    {
        const std::scoped_lock lock(d->lock);
        volume = d->mute ? 0.0f : float(d->volume);
        oldTimer = d->takeTimer();
    }
    track->setDelegate(this);
    track->setVolume(volume);
    track->play();
    d->musicTrack = std::move(track);
    if (oldTimer)
        OBLClock::current()->stopTimer(oldTimer);

    progress();
    const std::weak_ptr<int> alive = d->alive;
    const OBLClock::TimerId timer = OBLClock::current()->startTimer(
        std::chrono::seconds(1), OBLClock::TimerThread::Main,
        [this, alive] {
            if (alive.lock())
                progress();
        },
        std::chrono::seconds(1));
    {
        const std::scoped_lock lock(d->lock);
        oldTimer = std::exchange(d->progressTimer, timer);
    }
    if (oldTimer)
        OBLClock::current()->stopTimer(oldTimer);

    increaseMusicPlayCount(song->musicUUID());
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PCMusicTrackChangedPlayingNotification), song));
    return true;
}

void PCMusicPlayerControl::closeAudioTrack()
{
    OBLMainThread::sync([this] {
        std::unique_ptr<PCMusicTrack> track = std::move(d->musicTrack);
        if (!track)
            return;
        track->stop();
        track->setDelegate(nullptr);
    });
}

void PCMusicPlayerControl::stopForQuit()
{
    // A queued end that waits on the main thread is let go by the quit, so
    // this wait is short.
    d->sound.cancelAllOperations();
    d->sound.waitUntilAllOperationsAreFinished();
    OBLClock::TimerId timer = 0;
    {
        const std::scoped_lock lock(d->lock);
        timer = d->takeTimer();
        d->isPlaying = false;
    }
    if (timer)
        OBLClock::current()->stopTimer(timer);
    // Not through closeAudioTrack: once the quit has begun, hops to the main
    // thread return unrun, even from it.
    if (std::unique_ptr<PCMusicTrack> track = std::move(d->musicTrack)) {
        track->setDelegate(nullptr);
        track->stop();
    }
}

// --- The toggle, pausing and seeking -------------------------------------------------

void PCMusicPlayerControl::play()
{
    // The track is the main thread's: a toggle from the end of a song (shuffle
    // over one song) hops there.
    if (!OBLMainThread::isMainThread()) {
        OBLMainThread::sync([this] { play(); });
        return;
    }
    if (!d->musicTrack)
        return;
    bool wasPlaying = false;
    {
        const std::scoped_lock lock(d->lock);
        wasPlaying = d->isPlaying;
        if (wasPlaying)
            d->isPlaying = false;
    }
    if (wasPlaying) {
        d->musicTrack->pause();
        return;
    }
    if (d->musicTrack->isPlaying()) {
        d->musicTrack->resume();
        const std::scoped_lock lock(d->lock);
        d->isPlaying = true;
        return;
    }

    // The track ran to its end: from its beginning again.
    d->musicTrack->setCurrentTime(0.0);
    d->musicTrack->play();
    const std::weak_ptr<int> alive = d->alive;
    const OBLClock::TimerId timer = OBLClock::current()->startTimer(
        std::chrono::milliseconds(100), OBLClock::TimerThread::Main,
        [this, alive] {
            if (alive.lock())
                progress();
        },
        std::chrono::milliseconds(100));
    OBLClock::TimerId oldTimer = 0;
    std::shared_ptr<PCMusicContent> song;
    {
        const std::scoped_lock lock(d->lock);
        oldTimer = std::exchange(d->progressTimer, timer);
        if (d->playIndex >= 0 && d->playIndex < d->playlist.size())
            song = d->playlist.at(d->playIndex);
    }
    if (oldTimer)
        OBLClock::current()->stopTimer(oldTimer);
    if (song)
        increaseMusicPlayCount(song->musicUUID());
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PCMusicTrackChangedPlayingNotification), song));
    const std::scoped_lock lock(d->lock);
    d->isPlaying = true;
}

void PCMusicPlayerControl::pause()
{
    OBLMainThread::sync([this] {
        if (d->musicTrack)
            d->musicTrack->pause();
    });
    const std::scoped_lock lock(d->lock);
    d->isPlaying = false;
}

void PCMusicPlayerControl::seek(double fraction)
{
    OBLMainThread::sync([this, fraction] {
        if (!d->musicTrack)
            return;
        d->musicTrack->setCurrentTime(d->musicTrack->duration() * fraction);
        progress();
    });
}

void PCMusicPlayerControl::progress()
{
    if (!OBLMainThread::isMainThread()) {
        OBLMainThread::sync([this] { progress(); });
        return;
    }
    if (!d->musicTrack)
        return;
    QVariantMap times;
    times.insert(QStringLiteral("CurrentTime"), float(d->musicTrack->currentTime()));
    times.insert(QStringLiteral("TotalTime"), float(d->musicTrack->duration()));
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification(QString::fromLatin1(PCMusicTrackChangedProgressNotification), times));
}

// --- Next and previous ---------------------------------------------------------------

bool PCMusicPlayerControl::playNext()
{
    const int index = findNextAudio(true);
    if (index < 0 || index >= playlist().size())
        return false;
    return play(index);
}

bool PCMusicPlayerControl::playPervious()
{
    const int index = findNextAudio(false);
    if (index < 0 || index >= playlist().size())
        return false;
    return play(index);
}

int PCMusicPlayerControl::findNextAudio(bool forward)
{
    EngineSongs before;
    EngineSongs after;
    bool empty = false;
    {
        const std::scoped_lock lock(d->lock);
        if (d->loopMode == LoopOne)
            return d->playIndex;
        empty = d->playlist.isEmpty();
        const int count = int(d->playlist.size());
        const int split = std::clamp(d->playIndex, 0, count);
        before = d->playlist.mid(0, split);
        if (split + 1 < count)
            after = d->playlist.mid(split + 1);
    }
    if (empty) {
        postEngineNotification(PCMusicTrackMissedNotification);
        return -1;
    }

    // Every file is looked at once, outside the lock: the main thread reads
    // the list meanwhile.
    std::unordered_set<const PCMusicContent*> missing;
    for (const EngineSongs* side : {&before, &after}) {
        for (const auto& song : *side) {
            if (!song || isMissingSong(*song))
                missing.insert(song.get());
        }
    }
    const auto gone = [&](const std::shared_ptr<PCMusicContent>& song) {
        return !song || missing.count(song.get()) != 0;
    };
    before.removeIf(gone);
    after.removeIf(gone);

    enum class Outcome { Index, Toggle, Stop, Missed };
    Outcome outcome = Outcome::Index;
    int result = -1;
    OBLClock::TimerId stoppedTimer = 0;
    {
        const std::scoped_lock lock(d->lock);
        // The current song stays even when its file went: only the others
        // were looked at.
        d->playlist.removeIf(gone);
        const int count = int(d->playlist.size());
        const auto indexOf = [&](const std::shared_ptr<PCMusicContent>& chosen) {
            for (int i = 0; i < count; ++i) {
                if (d->playlist.at(i)->musicUUID() == chosen->musicUUID())
                    return i;
            }
            return -1;
        };
        if (count == 0) {
            outcome = Outcome::Missed;
        } else if (d->loopMode == LoopAll) {
            if (d->playMode == PlayShuffle) {
                if (count == 1)
                    outcome = Outcome::Toggle;
                else
                    result = d->randomIndex();
            } else if (d->playMode == PlayInOrder) {
                if (forward)
                    result = !after.isEmpty() ? indexOf(after.first()) : !before.isEmpty() ? indexOf(before.first()) : 0;
                else
                    result = !before.isEmpty() ? indexOf(before.last()) : !after.isEmpty() ? indexOf(after.last()) : 0;
            }
        } else if (d->loopMode == LoopNone) {
            if (d->playMode == PlayShuffle) {
                result = count == 1 ? 0 : d->randomIndex();
            } else if (forward ? !after.isEmpty() : !before.isEmpty()) {
                result = indexOf(forward ? after.first() : before.last());
            } else {
                outcome = Outcome::Stop;
                stoppedTimer = d->takeTimer();
                d->playIndex = 0;
            }
        }
    }

    switch (outcome) {
    case Outcome::Index:
        return result;
    case Outcome::Missed:
        postEngineNotification(PCMusicTrackMissedNotification);
        return -1;
    case Outcome::Toggle:
        play();
        return -1;
    case Outcome::Stop:
        if (stoppedTimer)
            OBLClock::current()->stopTimer(stoppedTimer);
        closeAudioTrack();
        {
            const std::scoped_lock lock(d->lock);
            d->playlist.clear();
        }
        postEngineNotification(PCMusicTrackMissedNotification);
        return -1;
    }
    return -1;
}

void PCMusicPlayerControl::soundDidFinishPlaying(PCMusicTrack*, bool finished)
{
    if (!finished)
        return;
    d->sound.addOperation([this] {
        {
            const std::scoped_lock lock(d->lock);
            d->seed();
        }
        const int index = findNextAudio(true);
        if (index >= 0)
            play(index);
    });
}

void PCMusicPlayerControl::waitForSoundQueue()
{
    d->sound.waitUntilAllOperationsAreFinished();
}

// --- Removed library items -----------------------------------------------------------

void PCMusicPlayerControl::updatePlaylist(const QList<std::shared_ptr<PCMediaFile>>& removed)
{
    bool restart = false;
    bool emptied = false;
    OBLClock::TimerId stoppedTimer = 0;
    {
        const std::scoped_lock lock(d->lock);
        if (d->playlist.isEmpty())
            return;
        const QString current = d->playIndex >= 0 && d->playIndex < d->playlist.size()
                                    ? d->playlist.at(d->playIndex)->musicUUID()
                                    : QString();
        std::unordered_set<const PCMusicContent*> marked;
        for (const auto& record : removed) {
            if (!record)
                continue;
            const QString id = record->mediaID().value_or(QString());
            for (const auto& song : std::as_const(d->playlist)) {
                if (song->musicUUID() == id) {
                    marked.insert(song.get());
                    break;
                }
            }
        }
        d->playlist.removeIf([&](const std::shared_ptr<PCMusicContent>& song) { return marked.count(song.get()); });
        if (!d->playlist.isEmpty()) {
            int found = -1;
            for (int i = 0; i < d->playlist.size(); ++i) {
                if (d->playlist.at(i)->musicUUID() == current) {
                    found = i;
                    break;
                }
            }
            if (found >= 0)
                d->playIndex = found;
            else
                restart = true;
        } else {
            emptied = true;
            stoppedTimer = d->takeTimer();
            d->playIndex = 0;
        }
    }
    if (restart) {
        play(0);
        return;
    }
    if (emptied) {
        if (stoppedTimer)
            OBLClock::current()->stopTimer(stoppedTimer);
        closeAudioTrack();
        postEngineNotification(PCMusicTrackMissedNotification);
    }
}

// --- The media store -----------------------------------------------------------------

void PCMusicPlayerControl::increaseMusicPlayCount(const QString& mediaID)
{
    if (!songRecordOf(mediaID))
        return;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    store->updateMediaPlayFrequency(mediaID);
    PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(0);
    OBLError error;
    if (!store->save(store->contextForCurrentThread(), &error))
        PCLogControl::outputLog("increaseMusicPlayCount: save failed: %s", qPrintable(error.localizedDescription()));
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY), 1));
}

QString PCMusicPlayerControl::queryMusicPath(const QString& mediaID) const
{
    const PCMediaFilePtr record = songRecordOf(mediaID);
    return record ? record->mediaPath().value_or(QString()) : QString();
}

void PCMusicPlayerControl::setPhoneMusicCopy(PhoneMusicCopy copy)
{
    const std::scoped_lock lock(g_copyLock);
    phoneMusicCopySlot() = std::move(copy);
}
