#pragma once
// What the library media-operation tests share: the state pool's library
// (songs a, b and c, playlist P of a and b) and its folder phone, a second
// phone that is known but absent, both phones holding their copy of P; a
// task double standing for the queued media task; a recorder of the
// notifications the operations post.
#include "MapPoolTestSupport.h"

#include "HubrixConstants.h"
#include "OBLLocalization.h"
#include "PCMediaOperation.h"
#include "PCMesssageTransition.h"
#include "PCPlaylistCollection.h"
#include "VLResultSet.h"

#include <QStandardPaths>

#include <algorithm>

namespace mediaopstest {

using namespace mappooltest;

inline QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

// The queued task as the bodies see it: the user cancels once the body
// has looked at the cancel state a number of times, and the result runs at
// once.
class TaskDouble : public PCMediaOpProgress
{
public:
    bool isCancel() const override
    {
        if (cancelAfter > 0 && ++checks > cancelAfter)
            cancelled = true;
        return cancelled;
    }
    void setProcess(double percent) override { progress.append(percent); }
    void finish(std::function<void()> result, bool isBreak) override
    {
        finishedWithBreak = isBreak;
        ++finishes;
        result();
    }

    int cancelAfter = 0;
    mutable int checks = 0;
    mutable bool cancelled = false;
    QList<double> progress;
    int finishes = 0;
    bool finishedWithBreak = false;
};

// The names posted, in order, with how many boxes had been asked by then.
class PostedNames
{
public:
    explicit PostedNames(const std::shared_ptr<OBLScriptedPresenter>& presenter, QStringList names)
    {
        for (const QString& name : names) {
            m_ids.append(OBLNotificationCenter::defaultCenter()->addObserver(
                name, [this, presenter](const OBLNotification& n) {
                    const std::scoped_lock lock(m_lock);
                    m_posts.append({n.name(), n.object(), int(presenter->requests().size())});
                }));
        }
    }
    ~PostedNames()
    {
        for (const auto id : m_ids)
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
    }
    struct Post
    {
        QString name;
        std::any object;
        int boxesBefore = 0;
    };
    QList<Post> posts()
    {
        const std::scoped_lock lock(m_lock);
        return m_posts;
    }
    QStringList names()
    {
        QStringList out;
        for (const Post& post : posts())
            out.append(post.name);
        return out;
    }

private:
    std::mutex m_lock;
    QList<Post> m_posts;
    QList<OBLNotificationCenter::ObserverId> m_ids;
};

class MediaOpsTest : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        // The playlist collection follows the media database, as in the
        // application.
        const auto collection = PCPlaylistCollection::sharedPCPlaylistCollection();
        collection->updateMusicArrayWithPlaylistCollection(playlistID, {QStringLiteral("song-a"), QStringLiteral("song-b")});
        PCMediaDatabase::setPlaylistMirror(collection);
        absent = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("ABSENT-PHONE"));
        ASSERT_TRUE(absent);
        for (const auto& db : phones()) {
            ASSERT_TRUE(db->createDevicePlaylist(QStringLiteral("Mum's"), playlistID, 0, 0, 0));
            db->addMusicToPlaylist(QStringLiteral("song-a"), playlistID);
            db->addMusicToPlaylist(QStringLiteral("song-b"), playlistID);
        }
        media()->executeUpdate(QStringLiteral("UPDATE musicPlaylist SET playlistModifyDate = 0"));
        operation = PCMediaOperation::sharedPCMediaOperation();
        NotificationLog::settle();
    }

    QList<PCDeviceSyncDatabasePtr> phones() const { return {database, absent}; }
    static std::shared_ptr<PCMediaDatabase> media() { return PCMediaDatabase::sharedPCMediaDatabase(); }

    // A song with its file in the music folder.
    PCMediaFilePtr addSong(const QString& id, const QString& album = {}, const QString& genre = {},
                           const QString& artist = {}, QString fileName = {})
    {
        if (fileName.isEmpty())
            fileName = id + QStringLiteral(".mp3");
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = kSong;
        fields.mediaPath = writeFile(musicFolder, fileName, 120 + int(qHash(id) % 50));
        fields.mediaName = id;
        if (!album.isEmpty())
            fields.mediaAlbum = album;
        if (!genre.isEmpty())
            fields.mediaGenre = genre;
        if (!artist.isEmpty())
            fields.mediaArtist = artist;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        PCMapPool::clearMediaCollection(0);
        return record(id);
    }

    static QVariantList songItems(const QStringList& ids)
    {
        QVariantList items;
        for (const QString& id : ids)
            items.append(QVariantMap{{QStringLiteral("PC_Media_ID"), id}});
        return items;
    }

    static QVariantMap group(int type, const QString& name, const QString& extend = {}, const QString& root = {})
    {
        return {{QStringLiteral("PC_Group_ID"), name}, {QStringLiteral("PC_Group_Type"), type},
                {QStringLiteral("PC_Group_Name"), name}, {QStringLiteral("PC_Group_Extend"), extend},
                {QStringLiteral("PC_Group_ROOTID"), root}};
    }

    static QStringList sorted(QStringList list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    static QStringList libraryMembers(const QString& playlist)
    {
        QStringList ids;
        for (const auto& row : media()->fetchMusicPlaylistIDsWithPlaylistID(playlist))
            ids.append(row.musicID());
        return sorted(ids);
    }

    static QStringList phoneMembers(const PCDeviceSyncDatabasePtr& db, const QString& playlist)
    {
        QStringList ids;
        auto rows = db->executeQuery(QStringLiteral("SELECT musicID FROM devicePlaylistIDs WHERE playlistID = ?"),
                                     {playlist});
        while (rows && rows->next())
            ids.append(rows->stringForColumn(QStringLiteral("musicID")));
        return sorted(ids);
    }

    static double libraryDate(const QString& playlist)
    {
        auto rows = media()->executeQuery(QStringLiteral("SELECT playlistModifyDate FROM musicPlaylist WHERE id = ?"),
                                          {playlist});
        return rows && rows->next() ? rows->doubleForColumn(QStringLiteral("playlistModifyDate")) : -1;
    }

    static double phoneDate(const PCDeviceSyncDatabasePtr& db, const QString& playlist)
    {
        auto rows = db->executeQuery(
            QStringLiteral("SELECT playlistModificationDate FROM devicePlaylist WHERE id = ?"), {playlist});
        return rows && rows->next() ? rows->doubleForColumn(QStringLiteral("playlistModificationDate")) : -1;
    }

    static QString trashFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    }

    std::shared_ptr<PCDeviceSyncDatabase> absent;
    std::shared_ptr<PCMediaOperation> operation;
};

} // namespace mediaopstest
