#include "DeviceMediaPlayer.h"

#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCPhoneDragOut.h"
#include "PCSyncDevice.h"
#include "QVViewPathMgr.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString playerFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Zelto_MediaPlayer");
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}

} // namespace

DeviceMediaPlayer::DeviceMediaPlayer()
    : m_tempFolderPath(playerFolder())
{
}

DeviceMediaPlayer::~DeviceMediaPlayer()
{
    waitForCopy();
}

std::shared_ptr<DeviceMediaPlayer> DeviceMediaPlayer::sharedDeviceMediaPlayer()
{
    return OBLSingleton<DeviceMediaPlayer>::instance();
}

std::shared_ptr<PCSyncDevice> DeviceMediaPlayer::phoneInUse() const
{
    const QList<std::shared_ptr<PCSyncDevice>> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    return phones.isEmpty() ? nullptr : phones.last();
}

bool DeviceMediaPlayer::isNeedCopyFirst() const
{
    const auto phone = phoneInUse();
    const std::shared_ptr<PCDevice> device = phone ? phone->device() : nullptr;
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
        // The name the staging's copy gives the file: its last component.
        const QString name = QFileInfo(phonePath).fileName();
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return {};
        return m_tempFolderPath + u'/' + name;
    }
    const auto phone = phoneInUse();
    const std::shared_ptr<PCDevice> device = phone ? phone->device() : nullptr;
    return device ? device->tryMapDevicePath(phonePath) : QString();
}

void DeviceMediaPlayer::setPlayPath(const QString& phonePath, const QString& path)
{
    const std::scoped_lock lock(m_mutex);
    m_localCopies.insert(phonePath, path);
}

void DeviceMediaPlayer::playMediaOnDevice(const QList<WSDevicePlayerItem>& requested, const QString& start)
{
    if (m_copying.load()) {
        PCLogControl::outputLog("DeviceMediaOperation is running.");
        return;
    }
    if (requested.isEmpty())
        return;
    QList<WSDevicePlayerItem> items = requested;
    for (WSDevicePlayerItem& item : items)
        item.playPath = getPlayPath(item.pathOnDevice);
    qsizetype first = 0;
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items.at(index).mediaID == start) {
            first = index;
            break;
        }
    }
    if (!isNeedCopyFirst()) {
        playMediaOnLocal(items.at(first));
        return;
    }

    const std::scoped_lock lock(m_mutex);
    if (m_copying.exchange(true)) {
        PCLogControl::outputLog("DeviceMediaOperation is running.");
        return;
    }
    if (m_copy.joinable())
        m_copy.join();
    const auto phone = phoneInUse();
    const int vanished = m_vanished.load();
    // The copy waits for the application's task queue, so it never runs on
    // the caller's thread.
    m_copy = std::thread([this, items, first, phone, vanished] {
        QStringList phonePaths;
        for (const WSDevicePlayerItem& item : items)
            phonePaths.append(item.pathOnDevice);
        // The drag-out staging copies the files under their own names into
        // a folder of its own; they move on into the player's folder, the
        // place getPlayPath names. Without a phone nothing is copied and
        // nothing plays.
        if (phone) {
            const auto drag = PCPhoneDragOut::sharedPCPhoneDragOut();
            PCPhoneDragOut::DragData staged = drag->dragDataOfPhoneMedia(phonePaths, phone);
            if (staged.mimeData) {
                for (const QUrl& url : staged.mimeData->urls()) {
                    const QString copy = url.toLocalFile();
                    const QString target = m_tempFolderPath + u'/' + QFileInfo(copy).fileName();
                    QFile::remove(target);
                    if (!QFile::rename(copy, target))
                        PCLogControl::outputLog("media player: no copy at %s", qPrintable(target));
                }
            }
            if (!staged.stagingFolder.isEmpty())
                drag->dragEnded(staged.stagingFolder);
        }
        for (const WSDevicePlayerItem& item : items) {
            if (!item.playPath.isEmpty() && QFileInfo(item.playPath).isFile())
                setPlayPath(item.pathOnDevice, item.playPath);
        }
        const WSDevicePlayerItem shown = items.at(first);
        const bool play = phone && vanished == m_vanished.load() && QFileInfo(shown.playPath).isFile();
        m_copying.store(false);
        if (play)
            playMediaOnLocal(shown);
    });
}

void DeviceMediaPlayer::waitForCopy()
{
    std::thread copy;
    {
        const std::scoped_lock lock(m_mutex);
        copy = std::move(m_copy);
    }
    if (copy.joinable())
        copy.join();
}

void DeviceMediaPlayer::playMediaOnLocal(const WSDevicePlayerItem& item)
{
    // Photos and videos open in the phone item's detail page; songs are the
    // music player's.
    if (item.kind != WSDevicePlayerItem::KindVideo)
        return;
    const QString mediaID = item.mediaID;
    OBLMainThread::async([mediaID] {
        const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
        QStringList keys = paths->level1Keys();
        QStringList values = paths->level1Values();
        keys.append(QString::number(1024));
        values.append(mediaID);
        paths->resetViewPathForLevel1forKeys(keys, values, {});
    });
}

void DeviceMediaPlayer::notifyDeviceVanished(const OBLNotification&)
{
    PCLogControl::outputLog("notifyDeviceVanished");
    ++m_vanished;
}
