// Library playlist membership: adding songs and music groups to a playlist,
// the result message, removing songs from a playlist and deleting playlists.
#include "PCMediaOperation.h"

#include "MediaOp.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMesssageTransition.h"
#include "PCMusicPlaylistIDs.h"
#include "PCPlaylistCollection.h"
#include "PCPlaylistPhoneCopies.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"

#include <QVariantMap>

namespace {

// Songs inserted into the media database in one transaction: a long add
// does not pay a commit per song, and the lock is given back between
// batches so the pages can read.
constexpr int kPlaylistAddBatch = 100;

QString playlistText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

void postPlaylistNotification(const char* name, const QString& playlistID)
{
    const QString notification = QString::fromLatin1(name);
    if (playlistID.isNull())
        OBLNotificationCenter::defaultCenter()->post(OBLNotification(notification));
    else
        OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(notification, playlistID));
}

// The playlist's name when the playlist exists and has one.
QString addablePlaylistName(const QString& playlistID)
{
    if (playlistID.isEmpty())
        return {};
    const auto playlist = PCMediaDatabase::sharedPCMediaDatabase()->queryMusicPlaylistWithPlaylistID(playlistID);
    return playlist ? playlist->playlistName() : QString();
}

QStringList idsOfRecords(const QList<PCMediaFilePtr>& records)
{
    QStringList ids;
    ids.reserve(records.size());
    for (const PCMediaFilePtr& record : records)
        ids.append(record->mediaID().value_or(QString()));
    return ids;
}

QList<PCMediaFilePtr> playlistFetch(const QList<VLPredicate>& terms)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                  terms.size() == 1 ? terms.first() : VLPredicate::andOf(terms));
}

// The songs a group description adds to the target playlist, in order.
// detail: the group is an album shown inside an artist or a genre.
QStringList groupSongIDs(const QVariantMap& group, const QString& targetPlaylistID, bool detail)
{
    const int type = group.value(QStringLiteral("PC_Group_Type")).toInt();
    const QString name = group.value(QStringLiteral("PC_Group_Name")).toString();
    switch (type) {
    case 0:
    case 1:
    case 4: {
        const QString key = PCMediaOperation::groupKey(type);
        if (detail && type != 1) {
            const QString root = group.value(QStringLiteral("PC_Group_ROOTID")).toString();
            return idsOfRecords(playlistFetch(
                {VLPredicate::equal(key, root), VLPredicate::equal(QStringLiteral("mediaAlbum"), name)}));
        }
        return idsOfRecords(playlistFetch({VLPredicate::equal(key, name)}));
    }
    case 3:
        // A playlist is not added to itself.
        if (name == targetPlaylistID)
            return {};
        return PCPlaylistCollection::sharedPCPlaylistCollection()->fetchMusicsFromPlaylistCollection(name);
    case 20:
        // Every song of the album within the genre, as removals and sends
        // take them.
        return idsOfRecords(playlistFetch(
            {VLPredicate::equal(QStringLiteral("mediaAlbum"), name),
             VLPredicate::equal(QStringLiteral("mediaGenre"), group.value(QStringLiteral("PC_Group_Extend")).toString())}));
    default:
        return {};
    }
}

// One add run: songs go into the media database as they come, in batches;
// the phones' copies get the inserted songs and the new date at the end, one
// transaction per phone.
class PlaylistAddRun
{
public:
    explicit PlaylistAddRun(QString playlistID) : m_playlistID(std::move(playlistID)) {}

    // The per-song step, media database only. The caller holds the batch.
    void addToLibrary(const QString& mediaID)
    {
        PCMediaDatabase& media = *m_media;
        if (media.isMusicExisted(mediaID, m_playlistID)) {
            ++existedMusic;
            return;
        }
        if (mediaID.isEmpty())
            return;
        media.addMediaToPlaylist(mediaID, m_playlistID);
        m_inserted.append(mediaID);
        ++insertedMusic;
        isAdded = true;
    }

    // Adds the songs in batches; progress(n) after the n-th song of all
    // (counted from handledBefore); NO when the cancel check stopped it.
    bool addAll(const QStringList& ids, const std::function<bool()>& cancelled,
                const std::function<void(qint64)>& progress, qint64 handledBefore = 0)
    {
        const auto& media = m_media;
        qint64 handled = handledBefore;
        for (qsizetype start = 0; start < ids.size(); start += kPlaylistAddBatch) {
            const qsizetype end = std::min<qsizetype>(ids.size(), start + kPlaylistAddBatch);
            bool stopped = false;
            qint64 reached = handled;
            media->beginTransaction();
            for (qsizetype i = start; i < end; ++i) {
                if (cancelled && cancelled()) {
                    stopped = true;
                    break;
                }
                addToLibrary(ids.at(i));
                ++reached;
            }
            media->commit();
            // Reported with the media database free: the bar may want the
            // main thread, which may be waiting for that lock.
            if (progress) {
                for (qint64 n = handled + 1; n <= reached; ++n)
                    progress(n);
            }
            handled = reached;
            m_handled = handled;
            if (stopped)
                return false;
        }
        m_handled = handled;
        return true;
    }

    qint64 handled() const { return m_handled; }

    void writePhones() const
    {
        if (m_inserted.isEmpty())
            return;
        PCPlaylistPhoneCopies::forEachPhoneInTransaction([this](PCDeviceSyncDatabase& db) {
            for (const QString& id : m_inserted)
                db.addMusicToPlaylist(id, m_playlistID);
            db.updatePlaylistModifyDate(m_playlistID);
        });
    }

    bool isAdded = false;
    qint64 insertedMusic = 0;
    qint64 existedMusic = 0;

private:
    // Held, not looked up, while a batch holds the database's lock: the
    // shared accessor has a lock of its own.
    std::shared_ptr<PCMediaDatabase> m_media = PCMediaDatabase::sharedPCMediaDatabase();
    QString m_playlistID;
    QStringList m_inserted;
    qint64 m_handled = 0;
};

// The result: the media database's date (the phones' were stamped with
// their members), the notification and the message.
void postPlaylistAddResult(const PlaylistAddRun& run, const QString& playlistID, const QString& playlistName)
{
    PCMediaOperation::postAddMusicToPlaylist(run.isAdded, playlistID, playlistName, run.insertedMusic,
                                             run.existedMusic);
}

// The queued media task seen as the bodies see any task.
class QueuedPlaylistTask : public PCMediaOpProgress
{
public:
    explicit QueuedPlaylistTask(MediaOp& task) : m_task(task) {}
    bool isCancel() const override { return m_task.isCancel(); }
    void setProcess(double percent) override { m_task.setProcess(percent); }
    void finish(std::function<void()> result, bool isBreak) override { m_task.finish(result, isBreak); }

private:
    MediaOp& m_task;
};

// Progress as a whole percentage changes: the bar shows no finer steps, and
// each report costs the task a moment for the interface to draw.
class PercentReporter
{
public:
    PercentReporter(PCMediaOpProgress& task, double total) : m_task(task), m_total(total) {}
    void operator()(qint64 handled)
    {
        const double percent = m_total > 0 ? double(handled) * 100.0 / m_total : 100.0;
        const int whole = int(percent);
        if (whole == m_lastWhole && handled < qint64(m_total))
            return;
        m_lastWhole = whole;
        m_task.setProcess(percent);
    }

private:
    PCMediaOpProgress& m_task;
    double m_total;
    int m_lastWhole = -1;
};

} // namespace

void PCPlaylistPhoneCopies::deleteLibraryMemberships(const QStringList& musicIDs, const QString& playlistID)
{
    if (musicIDs.isEmpty())
        return;
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const auto collection = PCPlaylistCollection::sharedPCPlaylistCollection();
    media->beginTransaction();
    for (const QStringList& chunk : PCMediaDatabase::sqlArrayForIDs(musicIDs)) {
        QVariantList arguments;
        QString sql;
        if (playlistID.isNull()) {
            sql = QStringLiteral("DELETE FROM musicPlaylistIDs WHERE musicID IN (%1)");
        } else {
            sql = QStringLiteral("DELETE FROM musicPlaylistIDs WHERE playlistID = ? AND musicID IN (%1)");
            arguments.append(playlistID);
        }
        for (const QString& id : chunk)
            arguments.append(id);
        media->executeUpdateWithTrans(sql.arg(PCMediaDatabase::sqlPlaceholders(chunk.size())), arguments);
        if (playlistID.isNull())
            collection->removeMusicsFromPlaylistCollection(chunk);
        else
            collection->removeMusicArrayFromPlaylistCollection(playlistID, chunk);
    }
    media->commit();
}

void PCMediaOperation::addMusicToPlaylist(const QString& mediaID, const QString& playlistID, bool& isAdded,
                                          qint64& insertedMusic, qint64& existedMusic)
{
    PlaylistAddRun run(playlistID);
    run.addToLibrary(mediaID);
    if (run.isAdded) {
        PCPlaylistPhoneCopies::forEachPhoneInTransaction(
            [&](PCDeviceSyncDatabase& db) { db.addMusicToPlaylist(mediaID, playlistID); });
        isAdded = true;
    }
    insertedMusic += run.insertedMusic;
    existedMusic += run.existedMusic;
}

void PCMediaOperation::postAddMusicToPlaylist(bool isAdded, const QString& playlistID, const QString& playlistName,
                                              qint64 insertedMusic, qint64 existedMusic)
{
    postPlaylistNotification("PC_NOTIFICATIONADDMUSICTOPLAYLIST", playlistID);
    QString message;
    if (!isAdded) {
        if (existedMusic <= 0)
            return;
        message = playlistText(existedMusic == 1 ? "THIS_SONG_IS_ALREADY" : "THIS_SONGS_IS_ALREADY");
        message.replace(QLatin1String("%@"), playlistName);
    } else {
        PCMediaDatabase::sharedPCMediaDatabase()->updatePlaylistModifyDate(playlistID, false);
        const char* key = nullptr;
        if (insertedMusic <= 1)
            key = existedMusic <= 0 ? "ADDTOPLATLIST_RESULT"
                                    : (existedMusic == 1 ? "SONG_HAS_BEEN_ADDED" : "SONG_HAS_BEEN_ADDED2");
        else
            key = existedMusic <= 0 ? "ADDSTOPLATLIST_RESULT"
                                    : (existedMusic == 1 ? "SONGS_HAVE_BEEN_ADDED" : "SONGS_HAVE_BEEN_ADDED2");
        QVariantMap info{{QStringLiteral("[NUMBER]"), QString::number(insertedMusic)},
                         {QStringLiteral("[PLAYLISTNAME]"), playlistName}};
        if (existedMusic > 0)
            info.insert(QStringLiteral("[NUMBER2]"), QString::number(existedMusic));
        message = PCMesssageTransition::messageTransition(playlistText(key), info);
    }
    QVMessageBox::sharedQVMessageBox()->messageBoxIsSmaller(playlistText("Playlistupdated"), QVMessageBox::StyleOK,
                                                            true, message, message);
}

void PCMediaOperation::addMusicToPlaylistOp(const QVariantList& musics, const QString& playlistID,
                                            PCMediaOpProgress& mediaOp)
{
    const QString playlistName = addablePlaylistName(playlistID);
    if (playlistName.isEmpty())
        return;
    QStringList ids;
    for (const QVariant& item : musics)
        ids.append(item.toMap().value(QStringLiteral("PC_Media_ID")).toString());
    PlaylistAddRun run(playlistID);
    PercentReporter report(mediaOp, double(ids.size()));
    run.addAll(
        ids, [&mediaOp] { return mediaOp.isCancel(); }, [&report](qint64 handled) { report(handled); });
    run.writePhones();
    mediaOp.finish([run, playlistID, playlistName] { postPlaylistAddResult(run, playlistID, playlistName); },
                   mediaOp.isCancel());
}

void PCMediaOperation::addMusicGroupToPlaylistOp(const QVariantList& groups, const QString& playlistID,
                                                 PCMediaOpProgress& mediaOp)
{
    const QString playlistName = addablePlaylistName(playlistID);
    if (playlistName.isEmpty())
        return;
    // The counting pass: a playlist group counts its members even when it
    // is the target, as the progress total always did.
    QList<QStringList> groupIDs;
    qint64 total = 0;
    for (const QVariant& group : groups) {
        const QVariantMap description = group.toMap();
        groupIDs.append(groupSongIDs(description, playlistID, false));
        if (description.value(QStringLiteral("PC_Group_Type")).toInt() == 3
            && description.value(QStringLiteral("PC_Group_Name")).toString() == playlistID)
            total += PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(playlistID).size();
        else
            total += groupIDs.last().size();
    }
    PlaylistAddRun run(playlistID);
    PercentReporter report(mediaOp, double(total));
    qint64 handled = 0;
    for (const QStringList& ids : std::as_const(groupIDs)) {
        if (mediaOp.isCancel())
            break;
        const bool whole = run.addAll(
            ids, [&mediaOp] { return mediaOp.isCancel(); }, [&report](qint64 n) { report(n); }, handled);
        handled = run.handled();
        if (!whole)
            break;
    }
    run.writePhones();
    mediaOp.finish([run, playlistID, playlistName] { postPlaylistAddResult(run, playlistID, playlistName); },
                   mediaOp.isCancel());
}

void PCMediaOperation::addMusicToPlaylistOp(const QVariantList& musicArray, const QString& playlistID,
                                            const std::shared_ptr<MediaOp>& mediaOp)
{
    if (!mediaOp)
        return;
    QueuedPlaylistTask task(*mediaOp);
    addMusicToPlaylistOp(musicArray, playlistID, static_cast<PCMediaOpProgress&>(task));
}

void PCMediaOperation::addMusicGroupToPlaylistOp(const QVariantList& groups, const QString& playlistID,
                                                 const std::shared_ptr<MediaOp>& mediaOp)
{
    if (!mediaOp)
        return;
    QueuedPlaylistTask task(*mediaOp);
    addMusicGroupToPlaylistOp(groups, playlistID, static_cast<PCMediaOpProgress&>(task));
}

void PCMediaOperation::dragMusicDetailGroupToPlaylist(const QVariantList& groups, const QString& playlistID)
{
    const QString playlistName = addablePlaylistName(playlistID);
    if (playlistName.isEmpty())
        return;
    PlaylistAddRun run(playlistID);
    for (const QVariant& group : groups)
        run.addAll(groupSongIDs(group.toMap(), playlistID, true), {}, {});
    run.writePhones();
    postPlaylistAddResult(run, playlistID, playlistName);
}

bool PCMediaOperation::removeMusicFromPlaylist(const QVariantList& musics, const QString& playlistID)
{
    const bool plural = musics.size() >= 2;
    const QString message = playlistText(plural ? "REMOVE_FILES_PLAYLIST" : "REMOVE_FILE_PLAYLIST");
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBoxAskingToDelete(
        playlistText(plural ? "DIALOGTITLE_REMOVEITEMS" : "DIALOGTITLE_REMOVEITEM"),
        QVMessageBox::StyleOK | QVMessageBox::StyleCancel, message, message);
    if (answer != 1)
        return false;
    QStringList ids;
    for (const QVariant& item : musics) {
        const QString id = item.toMap().value(QStringLiteral("PC_Media_ID")).toString();
        if (!id.isEmpty())
            ids.append(id);
    }
    PCPlaylistPhoneCopies::deleteLibraryMemberships(ids, playlistID);
    PCPlaylistPhoneCopies::forEachPhoneInTransaction([&](PCDeviceSyncDatabase& db) {
        PCPlaylistPhoneCopies::deleteMemberships(db, ids, playlistID);
        db.updatePlaylistModifyDate(playlistID);
    });
    // Stamped last: its notification has the state pool read the phones'
    // copies, which are now in step.
    PCMediaDatabase::sharedPCMediaDatabase()->updatePlaylistModifyDate(playlistID, false);
    postPlaylistNotification("PC_NOTIFICATION_REMOVEMUSICFROMPLAYLIST", playlistID);
    return true;
}

bool PCMediaOperation::removeMusicPlaylist(const QVariantList& groups)
{
    const bool plural = groups.size() >= 2;
    const QString message = playlistText(plural ? "DELETE_PLAYLISTS" : "DELETE_PLAYLIST");
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBoxAskingToDelete(
        playlistText(plural ? "DIALOGTITLE_DELETEPLAYLISTS" : "DIALOGTITLE_DELETEPLAYLIST"),
        QVMessageBox::StyleOK | QVMessageBox::StyleCancel, message, message);
    if (answer != 1)
        return false;
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    QStringList playlistIDs;
    for (const QVariant& group : groups) {
        const QString playlistID = group.toMap().value(QStringLiteral("PC_Group_ID")).toString();
        playlistIDs.append(playlistID);
        media->removeMusicPlaylistIDsWithPlaylistID(playlistID);
        media->removeMusicPlaylistWithID(playlistID);
        PCMapPool::sharedPCMapPool()->removePlaylistStatusWithID(playlistID);
    }
    // State 0: the phone's copy goes at its next playlist synchronisation.
    PCPlaylistPhoneCopies::forEachPhoneInTransaction([&](PCDeviceSyncDatabase& db) {
        for (const QString& playlistID : std::as_const(playlistIDs)) {
            db.executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistState = ? WHERE id = ?"), {0, playlistID});
            db.executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs WHERE playlistID = ?"), {playlistID});
        }
    });
    postPlaylistNotification("PC_NOTIFICATION_REMOVEPLAYLIST", QString());
    return true;
}
