#include "DeviceMediaPlayer.h"

#include "DCSplitViewController.h"
#include "DeviceMediaOp.h"
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "PCDevice.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMusicPlayerControl.h"
#include "PCSyncDevice.h"
#include "QVMediaPlayerViewController_DeviceMediaPlayer.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicPhoneViewController.h"
#include "QVMusicPhoneViewDataSource.h"
#include "QVPageShell.h"
#include "QVViewPathMgr.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

QString playerFolder()
{
    const QString folder = DeviceMediaOp::playbackFolder();
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}

// The list from the song of that ID on, then the songs before it; in its
// order when none has the ID.
PCMusicContentList rotatedToStart(const PCMusicContentList& songs, const QString& startID)
{
    for (qsizetype index = 0; index < songs.size(); ++index) {
        if (songs.at(index) && songs.at(index)->musicUUID() == startID)
            return songs.mid(index) + songs.mid(0, index);
    }
    return songs;
}

} // namespace

DeviceMediaPlayer::DeviceMediaPlayer()
    : m_tempFolderPath(playerFolder())
{
    refreshDevice();
    // The engine copies a phone song when it starts it.
    PCMusicPlayerControl::setPhoneMusicCopy(
        [](const QString& to, const QString& from) { return DeviceMediaOp::copyFromPhone(to, from); });
    // Copies are reused within a run only: none is left behind at quit.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        const QString folder = m_tempFolderPath;
        QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                         [folder] { QDir(folder).removeRecursively(); });
    }
}

DeviceMediaPlayer::~DeviceMediaPlayer()
{
    std::shared_ptr<DeviceMediaOperation> op;
    {
        const std::scoped_lock lock(m_mutex);
        op = m_op;
    }
    if (op) {
        op->setDelegate(nullptr);
        op->cancelOperation();
    }
}

std::shared_ptr<DeviceMediaPlayer> DeviceMediaPlayer::sharedDeviceMediaPlayer()
{
    return OBLSingleton<DeviceMediaPlayer>::instance();
}

std::shared_ptr<PCDevice> DeviceMediaPlayer::refreshDevice() const
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    std::shared_ptr<PCDevice> device = phones.isEmpty() || !phones.last() ? nullptr : phones.last()->device();
    const std::scoped_lock lock(m_mutex);
    m_device = device;
    return device;
}

std::shared_ptr<PCDevice> DeviceMediaPlayer::device() const
{
    const std::scoped_lock lock(m_mutex);
    return m_device;
}

void DeviceMediaPlayer::setDevice(std::shared_ptr<PCDevice> device)
{
    const std::scoped_lock lock(m_mutex);
    m_device = std::move(device);
}

bool DeviceMediaPlayer::isNeedCopyFirst() const
{
    const std::shared_ptr<PCDevice> device = refreshDevice();
    return !device || !device->needUnplugNotify();
}

QString DeviceMediaPlayer::getPlayPath(const QString& phonePath) const
{
    {
        const std::scoped_lock lock(m_mutex);
        const auto copy = m_localCopies.constFind(phonePath);
        if (copy != m_localCopies.constEnd())
            return copy.value();
    }
    if (isNeedCopyFirst()) {
        const QString name = QFileInfo(phonePath).fileName();
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return {};
        // The whole path names the copy: "a.mp4" of two folders are two
        // copies, and no phone name can reach outside the folder.
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(phonePath.toUtf8(), QCryptographicHash::Sha1).toHex());
        const QString suffix = QFileInfo(name).suffix();
        return m_tempFolderPath + u'/' + digest + (suffix.isEmpty() ? QString() : u'.' + suffix);
    }
    const std::shared_ptr<PCDevice> phone = device();
    return phone ? phone->tryMapDevicePath(phonePath) : QString();
}

void DeviceMediaPlayer::setPlayPath(const QString& phonePath, const QString& path)
{
    const std::scoped_lock lock(m_mutex);
    m_localCopies.insert(phonePath, path);
}

PCMusicContentList DeviceMediaPlayer::buildDeviceMusicPlayArray() const
{
    const auto page = std::dynamic_pointer_cast<QVMusicPhoneViewController>(
        QVPageShell::shared()->mediaSplitViewController()->centerVC());
    if (!page || !page->phoneViewDataSource())
        return {};
    const bool copied = isNeedCopyFirst();
    PCMusicContentList songs;
    for (const std::shared_ptr<PCDeviceAudio>& record : page->phoneViewDataSource()->songs()) {
        if (!record)
            continue;
        auto song = std::make_shared<PCMusicContent>();
        song->setMusicUUID(record->devicePath());
        song->setMusicPath(getPlayPath(record->devicePath()));
        // The player names a phone song as it names a library one: by its
        // title, the file's name only for a song without one.
        const QString title = record->deviceName().trimmed();
        song->setMusicName(title.isEmpty() ? QFileInfo(record->devicePath()).fileName() : title);
        song->setMusicArtist(record->deviceArtist());
        song->setMusicDuration(record->deviceDuration());
        song->setMusicAlbum(record->deviceAlbum());
        song->setIsDeviceMusic(copied);
        songs.append(std::move(song));
    }
    return songs;
}

void DeviceMediaPlayer::addMusicItem2Array(WSDevicePlayerItem& item, const PCMusicContentPtr& song,
                                           QList<WSDevicePlayerItem>& list)
{
    if (!song)
        return;
    item.mediaID = song->musicUUID();
    item.pathOnDevice = song->musicUUID();
    item.playPath = song->musicPath();
    item.kind = WSDevicePlayerItem::KindSong;
    list.append(item);
}

void DeviceMediaPlayer::playMusicOnDevice(const QString& startID)
{
    const std::weak_ptr<DeviceMediaPlayer> weak = sharedDeviceMediaPlayer();
    OBLMainThread::async([weak, startID] {
        const auto self = weak.lock();
        if (!self)
            return;
        const auto centre = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
        const QVariantList selection = centre->getSelection();
        PCMusicContentList songs;
        if (selection.size() > 1) {
            for (const QVariant& entry : selection)
                songs.append(PCMusicContent::initWithDic(entry.toMap()));
        } else if (selection.size() == 1) {
            songs = rotatedToStart(self->buildDeviceMusicPlayArray(), startID);
        } else {
            songs = self->buildDeviceMusicPlayArray();
        }
        QList<WSDevicePlayerItem> items;
        for (const PCMusicContentPtr& song : songs) {
            WSDevicePlayerItem item;
            addMusicItem2Array(item, song, items);
        }
        self->playMediaOnDevice(items, startID);
    });
}

bool DeviceMediaPlayer::isCopying() const
{
    const std::scoped_lock lock(m_mutex);
    return m_op && !m_op->isFinished() && !m_op->isCancelled() && !m_op->isCancel();
}

void DeviceMediaPlayer::playMediaOnDevice(const QList<WSDevicePlayerItem>& requested, const QString& start)
{
    if (isCopying()) {
        PCLogControl::outputLog("DeviceMediaOperation is running.");
        return;
    }
    m_canStartPlay.store(false);
    if (requested.isEmpty())
        return;
    QList<WSDevicePlayerItem> items = requested;
    for (WSDevicePlayerItem& item : items)
        item.playPath = getPlayPath(item.pathOnDevice);

    if (!isNeedCopyFirst()) {
        qsizetype first = 0;
        for (qsizetype index = 0; index < items.size(); ++index) {
            if (items.at(index).mediaID == start) {
                first = index;
                break;
            }
        }
        playMediaOnLocal(items.at(first));
        return;
    }

    // Queued, never waited for: the task reports each item as it is copied,
    // and the queue itself stops the library imports it would run beside.
    const std::shared_ptr<PCDevice> phone = refreshDevice();
    const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
    auto op = std::make_shared<DeviceMediaOperation>(items, queue, phone);
    op->setDelegate(this);
    {
        const std::scoped_lock lock(m_mutex);
        if (m_op && !m_op->isFinished() && !m_op->isCancelled() && !m_op->isCancel()) {
            PCLogControl::outputLog("DeviceMediaOperation is running.");
            return;
        }
        m_op = op;
    }
    op->setUuid(queue->addOperation(op));
}

void DeviceMediaPlayer::waitForCopy()
{
    if (const auto op = copyTask())
        op->waitUntilFinished();
}

std::shared_ptr<DeviceMediaOperation> DeviceMediaPlayer::copyTask() const
{
    const std::scoped_lock lock(m_mutex);
    return m_op;
}

void DeviceMediaPlayer::playMediaOnLocal(const WSDevicePlayerItem& item)
{
    const WSDevicePlayerItem shown = item;
    OBLMainThread::async([shown] {
        if (shown.kind == WSDevicePlayerItem::KindVideo) {
            const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
            QStringList keys = paths->level1Keys();
            QStringList values = paths->level1Values();
            keys.append(QString::asprintf("%d", 1024));
            values.append(shown.mediaID);
            paths->resetViewPathForLevel1forKeys(keys, values, {});
        } else {
            QVMediaPlayerViewController_DeviceMediaPlayer::playMediaOnDevice(shown.mediaID);
        }
    });
}

void DeviceMediaPlayer::cancel()
{
    const std::shared_ptr<DeviceMediaOperation> op = copyTask();
    if (!op || op->isFinished() || op->isCancelled() || op->isCancel()) {
        const std::weak_ptr<DeviceMediaPlayer> weak = sharedDeviceMediaPlayer();
        OBLMainThread::async([weak] {
            if (const auto self = weak.lock())
                self->closeWaitWindow(true);
        });
        return;
    }
    op->cancelOperation();
}

bool DeviceMediaPlayer::answers(Method) const
{
    // Begin and end are taken and do nothing.
    return true;
}

void DeviceMediaPlayer::mediaOperationProgress(unsigned, const WSDevicePlayerItem& item)
{
    // The first item reported plays while the task goes on with the others.
    if (!m_canStartPlay.exchange(true))
        playMediaOnLocal(item);
}

bool DeviceMediaPlayer::willCopyFile(const QString&, const QString& phonePath, double modifiedTime)
{
    const std::scoped_lock lock(m_mutex);
    m_deviceFileAttrs.insert(phonePath, modifiedTime);
    return true;
}

bool DeviceMediaPlayer::isRemoveExitedDestFile(const QString&, const QString& phonePath, double modifiedTime)
{
    const std::scoped_lock lock(m_mutex);
    const auto stored = m_deviceFileAttrs.constFind(phonePath);
    return stored == m_deviceFileAttrs.constEnd() || stored.value() != modifiedTime;
}

void DeviceMediaPlayer::closeWaitWindow(bool)
{
    const std::weak_ptr<DeviceMediaPlayer> weak = sharedDeviceMediaPlayer();
    OBLClock::current()->startTimer(std::chrono::milliseconds(200), OBLClock::TimerThread::Main, [weak] {
        if (const auto self = weak.lock())
            self->releaseWaitWindow();
    });
}

void DeviceMediaPlayer::releaseWaitWindow()
{
    std::shared_ptr<DeviceMediaOperation> op;
    {
        const std::scoped_lock lock(m_mutex);
        // A running copy stays: only one that ended is let go.
        if (m_op && !m_op->isFinished() && !m_op->isCancelled() && !m_op->isCancel())
            return;
        op = std::exchange(m_op, nullptr);
    }
    if (op)
        op->setDelegate(nullptr);
}

void DeviceMediaPlayer::notifyDeviceMounted(const OBLNotification&)
{
    refreshDevice();
}

void DeviceMediaPlayer::notifyDeviceVanished(const OBLNotification&)
{
    PCLogControl::outputLog("notifyDeviceVanished");
    ++m_vanished;
    cancel();
    // Songs are fetched by the music bar's own copies, one at a time as they
    // start: those stop with the phone too.
    DeviceMediaOp::cancelFetchesFromPhone();
    setDevice(nullptr);
}

void DeviceMediaPlayer::removeTmpFiles()
{
    QDir(m_tempFolderPath).removeRecursively();
}
