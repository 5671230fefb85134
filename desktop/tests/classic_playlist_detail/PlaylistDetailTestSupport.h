#pragma once
// What the playlist page's tests share: the state pool's real library and
// folder phone (media store, media database, the phone's sync database in a
// temporary home), songs with files of a chosen name and size, library
// playlists whose member order is the playlist collection's, and the page
// opened on one of them offscreen.
#include "mappool/MapPoolTestSupport.h"

#include "OBLLocalization.h"
#include "OBLViewController.h"
#include "PCGroupContent.h"
#include "PCMediaSelectionCenter.h"
#include "PCMusicContent.h"
#include "PCMusicSongsArrayController.h"
#include "PCPlaylistCollection.h"
#include "PCPlaylistDetailViewController.h"
#include "QVThumbnailCache.h"

#include <QStringList>

#include <memory>

namespace playlistdetailtest {

inline QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

inline QStringList names(const PCMusicContentList& songs)
{
    QStringList list;
    for (const PCMusicContentPtr& song : songs)
        list.append(song->musicName());
    return list;
}

// What the page's tests need on top of a fixture with a library and phone.
template<class Base>
class PlaylistPageFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        // The collection mirrors the playlists made from now on.
        PCPlaylistCollection::sharedPCPlaylistCollection();
    }
    void TearDown() override
    {
        page.reset();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        Base::TearDown();
    }

    // A song named name (its ID too), its file "<file>" of size bytes.
    PCMediaFilePtr song(const QString& name, int size = 120, const QString& file = {})
    {
        const QString path =
            Base::writeFile(Base::musicFolder, file.isEmpty() ? name + QStringLiteral(".mp3") : file, size);
        auto record = Base::addRecord(name, mappooltest::kSong, path);
        PCMapPool::clearMediaCollection(0);
        return record;
    }
    QStringList songs(const QStringList& songNames)
    {
        for (const QString& name : songNames)
            song(name);
        return songNames;
    }

    // A library playlist of these members, in this order.
    static QString playlist(const QString& id, const QString& name, const QStringList& members)
    {
        PCMediaDatabase::sharedPCMediaDatabase()->insertIntoPlaylist(id, name, PCMediaDatabase::defaultRootID, 0, {});
        PCPlaylistCollection::sharedPCPlaylistCollection()->updateMusicArrayWithPlaylistCollection(id, members);
        return id;
    }
    // A library playlist whose members are the media database's too (the
    // collection mirrors them), as the state pool weighs a phone's copy by.
    static QString libraryPlaylist(const QString& id, const QString& name, const QStringList& members)
    {
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        media->insertIntoPlaylist(id, name, PCMediaDatabase::defaultRootID, 0, {});
        for (const QString& member : members)
            media->addMediaToPlaylist(member, id);
        return id;
    }
    static QStringList members(const QString& id)
    {
        return PCPlaylistCollection::sharedPCPlaylistCollection()->fetchMusicsFromPlaylistCollection(id);
    }

    // The page on the playlist, its songs loaded, with that on-phone
    // status of the playlist.
    void open(const QString& id, const QString& name, qint64 status = PCGroupContent::MapNoPhone)
    {
        if (!page) {
            page = OBLViewController::make<PCPlaylistDetailViewController>();
            page->view()->resize(800, 500);
        }
        group = std::make_shared<PCGroupContent>();
        group->setGroupType(PCGroupContent::TypePlaylist);
        group->setGroupUUID(id);
        group->setGroupName(name);
        group->setGroupMapStatus(status);
        page->setGroupContent(group);
        page->loadGroup();
    }

    PCMusicSongsArrayController* rows() const { return page->musicArrayController(); }
    QStringList shown() const { return names(rows()->arrangedObjects()); }
    QList<int> selected() const { return rows()->selectionIndexes(); }
    QStringList idsAt(const QList<int>& at) const
    {
        QStringList ids;
        for (int row : at)
            ids.append(rows()->arrangedObjects().at(row)->musicUUID());
        return ids;
    }
    QList<int> statuses() const
    {
        QList<int> out;
        for (const PCMusicContentPtr& song : rows()->arrangedObjects())
            out.append(song->musicMapStatus());
        return out;
    }

    std::shared_ptr<PCPlaylistDetailViewController> page;
    PCGroupContentPtr group;
};

} // namespace playlistdetailtest
