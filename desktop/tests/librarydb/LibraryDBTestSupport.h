#pragma once
// What the media-database tests share: a home of their own per case, rows
// written straight into the media database, and the collection read back.
#include "OBLTemporaryHome.h"
#include "PCMediaDatabase.h"
#include "PCPlaylistCollection.h"
#include "VLResultSet.h"

#include <QStringList>

#include <gtest/gtest.h>

class LibraryDBTest : public OBLHomeTest
{
protected:
    static std::shared_ptr<PCMediaDatabase> database() { return PCMediaDatabase::sharedPCMediaDatabase(); }
    static std::shared_ptr<PCPlaylistCollection> collection() { return PCPlaylistCollection::sharedPCPlaylistCollection(); }

    // Membership rows without the mirror, in the order given.
    static void insertRows(const QString& playlistID, const QStringList& musicIDs)
    {
        for (const QString& musicID : musicIDs)
            ASSERT_TRUE(database()->executeUpdate(
                QStringLiteral("INSERT INTO musicPlaylistIDs (playlistID,musicID) VALUES(?,?)"), {playlistID, musicID}));
    }

    // A song's rows in the media database, in row order.
    static QStringList playlistsOf(const QString& musicID)
    {
        QStringList playlists;
        for (const PCMusicPlaylistIDs& row : database()->fetchMusicPlaylistIDsWithMusicID(musicID))
            playlists.append(row.playlistID());
        return playlists;
    }
};
