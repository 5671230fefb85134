#include "PlaylistSyncRecorder.h"

#include "DCError.h"

namespace {

QString songName(const PCDeviceMusicPtr& song)
{
    if (!song)
        return QStringLiteral("(null)");
    const QString path = song->deviceMediaPath();
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString errorSuffix(const OBLError& error)
{
    return isErrorSet(error) ? QStringLiteral(" error %1").arg(error.code()) : QString();
}

} // namespace

bool PlaylistSyncRecorder::answers(Method) const
{
    return true;
}

void PlaylistSyncRecorder::record(const QString& line)
{
    const std::scoped_lock lock(m_lock);
    m_events.append(line);
}

void PlaylistSyncRecorder::playlistSyncingDidStart(const PCPlaylistPtr&, int syncOperation, const QVariant&)
{
    {
        const std::scoped_lock lock(m_lock);
        m_twoPhaseSongs = 0;
    }
    record(QStringLiteral("start %1").arg(syncOperation));
}

bool PlaylistSyncRecorder::syncing(const PCDeviceMusicPtr& song, const PCPlaylistPtr&, qint64 current, qint64 total,
                                   int, const QVariant&)
{
    record(QStringLiteral("syncing %1/%2 %3").arg(current).arg(total).arg(songName(song)));
    if (current == cancelAt)
        return false;
    if (beforeSong)
        beforeSong(song);
    return true;
}

void PlaylistSyncRecorder::synced(const PCDeviceMusicPtr& song, const PCPlaylistPtr&, qint64 current, qint64 total,
                                  const OBLError& error, int, const QVariant&)
{
    record(QStringLiteral("synced %1/%2 %3%4").arg(current).arg(total).arg(songName(song), errorSuffix(error)));
}

void PlaylistSyncRecorder::playlistSyncingFinished(const PCPlaylistPtr&, qint64 storageSizeDelta, int syncOperation,
                                                   const OBLError& error, const QVariant&)
{
    {
        const std::scoped_lock lock(m_lock);
        m_sizeDelta = storageSizeDelta;
        m_finishError = error;
        ++m_finishes;
    }
    record(QStringLiteral("finish %1 %2").arg(syncOperation).arg(isErrorSet(error) ? error.code() : 0));
}

bool PlaylistSyncRecorder::syncing2(const PCDeviceMusicPtr& song, const PCPlaylistPtr&, PCMediaSyncOperationPtr*,
                                    const QVariant&)
{
    qint64 number = 0;
    {
        const std::scoped_lock lock(m_lock);
        number = ++m_twoPhaseSongs;
    }
    record(QStringLiteral("syncing2 %1").arg(songName(song)));
    if (number == cancelAt)
        return false;
    if (beforeSong)
        beforeSong(song);
    return true;
}

void PlaylistSyncRecorder::synced2(const PCDeviceMusicPtr& song, const PCPlaylistPtr&,
                                   const PCMediaSyncOperationPtr& operation, const OBLError& error, const QVariant&)
{
    record(QStringLiteral("synced2 %1 op %2%3").arg(songName(song)).arg(operation ? operation->op() : -2).arg(errorSuffix(error)));
}

bool PlaylistSyncRecorder::testing(const PCDeviceMusicPtr& song, const PCPlaylistPtr&, int playlistOp, const QVariant&)
{
    record(QStringLiteral("testing %1 plan %2").arg(songName(song)).arg(playlistOp));
    return true;
}

void PlaylistSyncRecorder::tested(const PCDeviceMusicPtr& song, const PCPlaylistPtr&,
                                  const PCMediaSyncOperationPtr& musicOperation, const QVariant&)
{
    record(QStringLiteral("tested %1 op %2 delta %3")
               .arg(songName(song))
               .arg(musicOperation ? musicOperation->op() : -2)
               .arg(musicOperation ? musicOperation->sizeDelta() : 0));
}

bool PlaylistSyncRecorder::deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>& playlists)
{
    QStringList names;
    for (const DevicePlaylistPtr& playlist : playlists)
        names.append(playlist ? playlist->playlistName() : QStringLiteral("(null)"));
    const std::scoped_lock lock(m_lock);
    m_mapUpdates.append(names);
    return true;
}

QStringList PlaylistSyncRecorder::events() const
{
    const std::scoped_lock lock(m_lock);
    return m_events;
}

qint64 PlaylistSyncRecorder::sizeDelta() const
{
    const std::scoped_lock lock(m_lock);
    return m_sizeDelta;
}

OBLError PlaylistSyncRecorder::finishError() const
{
    const std::scoped_lock lock(m_lock);
    return m_finishError;
}

int PlaylistSyncRecorder::finishes() const
{
    const std::scoped_lock lock(m_lock);
    return m_finishes;
}

QList<QStringList> PlaylistSyncRecorder::mapUpdates() const
{
    const std::scoped_lock lock(m_lock);
    return m_mapUpdates;
}

void PlaylistSyncRecorder::clear()
{
    const std::scoped_lock lock(m_lock);
    m_events.clear();
    m_sizeDelta = 0;
    m_finishError = OBLError();
    m_finishes = 0;
    m_mapUpdates.clear();
}
