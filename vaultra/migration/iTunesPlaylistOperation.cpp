#include "iTunesPlaylistOperation.h"

#include "CFileManager.h"
#include "DCDevice.h"
#include "DCError.h"
#include "PCLogControl.h"
#include "PCMediaPath.h"
#include "iPhoneMigrationOperation.h"
#include "iTunesDataReader.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>

namespace {

// The phone's folder of each song type (0 to 6).
const QStringList& playlistTypeFolders()
{
    static const QStringList folders{QString(), QStringLiteral("mobile/music"), QStringLiteral("mobile/gallery"),
                                     QString(), QString(), QStringLiteral("My Documents/Documents"), QString()};
    return folders;
}

constexpr qint32 playlistMusicType = 1;

} // namespace

iTunesPlaylistOperation::iTunesPlaylistOperation(int kind, std::shared_ptr<DCDevice> device, bool isOverWrite)
    : m_device(std::move(device)), m_kind(kind), m_isOverWrite(isOverWrite)
{
}

iTunesPlaylistOperation::~iTunesPlaylistOperation() = default;

bool iTunesPlaylistOperation::isStopped() const
{
    return isCancelled() || !m_device || !m_device->available();
}

void iTunesPlaylistOperation::report(quint32 progress)
{
    if (iPhoneMigrationOperationDelegate* receiver = delegate())
        receiver->iPhoneMigrationOperationProgress(m_kind, progress);
}

QString iTunesPlaylistOperation::getDevicePath(const PCDeviceMusic& song)
{
    if (!m_device)
        return {};
    const auto storages = m_device->deviceStorageInfos();
    if (!storages || storages->isEmpty())
        return {};
    QString mountPoint;
    if (const PCDeviceStorageInfoPtr current = m_device->currentStorage())
        mountPoint = current->mountPoint();
    if (mountPoint.isEmpty()) {
        if (const PCDeviceStorageInfoPtr fallback = m_device->defaultStorage())
            mountPoint = fallback->mountPoint();
    }
    if (mountPoint.isEmpty())
        return {};
    const int type = song.type();
    const QString folder = type >= 0 && type < playlistTypeFolders().size() ? playlistTypeFolders().at(type)
                                                                              : QString();
    return PCJoinPath(PCJoinPath(mountPoint, folder), song.hostMediaPath());
}

bool iTunesPlaylistOperation::isItemExisted(const QString& devicePath)
{
    return m_device && !devicePath.isNull() && m_device->isMediaExistInDevice(devicePath);
}

quint64 iTunesPlaylistOperation::itemSize(const QString& devicePath)
{
    if (!m_device)
        return 0;
    OBLError error;
    const std::optional<QVariantMap> attributes = m_device->attributesOfItemAtDevicePath(devicePath, &error);
    if (!attributes || isErrorSet(error))
        return 0;
    return attributes->value(CFileManager::fileSizeKey).toULongLong();
}

bool iTunesPlaylistOperation::buildPlaylists(std::optional<quint64> freeSize, quint64* needed)
{
    QList<DevicePlaylistPtr> playlists;
    quint64 sum = 0;
    bool complete = true;
    const QList<PlaylistNode> nodes =
        m_iTunesDataReader ? m_iTunesDataReader->getPlaylists().value_or(QList<PlaylistNode>()) : QList<PlaylistNode>();
    for (const PlaylistNode& node : nodes) {
        if (!freeSize && isStopped()) {
            complete = false;
            break;
        }
        QList<PCDeviceMusicPtr> songs;
        for (const QString& location : node.playlistItems()) {
            const QString hostPath = QUrl(location).toLocalFile();
            // A track that is no local file cannot be sent.
            if (hostPath.isEmpty())
                continue;
            auto song = std::make_shared<PCDeviceMusic>();
            song->setType(playlistMusicType);
            song->setMusicID(0);
            song->setHostMediaPath(hostPath);
            song->setDeviceMediaPath(getDevicePath(*song));
            song->setSize(quint64(QFileInfo(hostPath).size()));
            songs.append(song);
            if (!freeSize)
                continue;
            if (!isItemExisted(song->deviceMediaPath())) {
                sum += song->size();
            } else if (m_isOverWrite) {
                const quint64 onPhone = itemSize(song->deviceMediaPath());
                if (onPhone < song->size())
                    sum += song->size() - onPhone;
            }
            if (sum > *freeSize)
                break;
        }
        auto playlist = std::make_shared<DevicePlaylist>();
        playlist->setPlaylistName(node.playlistName());
        playlist->setMusics(songs);
        playlists.append(playlist);
    }
    m_devicePlistArray = playlists;
    if (needed)
        *needed = sum;
    return complete;
}

quint64 iTunesPlaylistOperation::calculateItemSize(quint64 freeSize)
{
    quint64 needed = 0;
    buildPlaylists(freeSize, &needed);
    return needed;
}

void iTunesPlaylistOperation::main()
{
    QElapsedTimer timer;
    timer.start();
    if (iPhoneMigrationOperationDelegate* receiver = delegate())
        receiver->iPhoneMigrationOperationStart(m_kind);
    m_byCancel = false;
    iPhoneMigrationOutcome outcome;
    if (isStopped()) {
        m_byCancel = true;
    } else {
        report(0);
        if (!m_devicePlistArray && !buildPlaylists(std::nullopt, nullptr))
            m_byCancel = true;
        const QList<DevicePlaylistPtr> playlists = m_devicePlistArray.value_or(QList<DevicePlaylistPtr>());
        const qint64 count = playlists.size();
        outcome.found = count;
        m_device->updateM3u();
        m_device->devicePlaylists(true);
        for (qint64 k = 0; k < count; ++k) {
            if (isStopped()) {
                m_byCancel = true;
                break;
            }
            if (m_device->sendPlaylist(playlists.at(k), m_isOverWrite, &m_byCancel, {})) {
                ++outcome.moved;
            } else {
                ++outcome.failed;
                outcome.failReason = QStringLiteral("Migration_Phone_Refused");
            }
            report(quint32(k * 100 / count));
        }
        // The phone's playlist files are refreshed after a cancel as well.
        m_device->updateM3u();
        m_device->devicePlaylists(true);
        report(100);
    }
    PCLogControl::outputLog("<iPhoneMigrationOperation> kind:%d |%s| time %f", m_kind, "iTunesPlayList",
                            double(timer.elapsed()) / 1000.0);
    if (iPhoneMigrationOperationDelegate* receiver = delegate()) {
        receiver->iPhoneMigrationOperationOutcome(m_kind, outcome);
        receiver->iPhoneMigrationOperationEnd(m_kind, m_byCancel);
    }
}
