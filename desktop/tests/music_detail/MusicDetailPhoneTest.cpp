// The detail page's phone actions: a song's indicator sends that song, or
// the whole selection it belongs to; rows map to the transfer's group codes.
#include "MusicDetailTestSupport.h"

#include "OBLSpinUntil.h"
#include "PCMediaFields.h"
#include "QVMainViewController.h"

#include <QFileInfo>

using namespace detailtest;

namespace {

class PhoneTest : public MusicDetailTest
{
protected:
    // A song of the album with a real file.
    QString addFileSong(const QString& id, const QString& album, int size)
    {
        const QString path = writeFile(musicFolder + u'/' + album, id + QStringLiteral(".mp3"), size);
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = kSong;
        fields.mediaPath = path;
        fields.mediaName = id;
        fields.mediaSize = size;
        fields.mediaAlbum = album;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        return id;
    }

    void clickIndicator(QVMusicDetailCellViewController* cell, int row)
    {
        QVTableView* table = cell->tableView();
        const int column = int(QVMusicListTVDataSource::columnIdentifiers.indexOf(QStringLiteral("Indicator")));
        clickAt(table, table->visualRect(table->model()->index(row, column)).center());
        // The songs are gathered once the phone's storages arrived.
        EXPECT_TRUE(obltest::spinUntil(
            [] { return QVMainViewController::sharedQVMainViewController()->storageChecksPending() == 0; }));
        page->backgroundQueue().waitUntilAllOperationsAreFinished();
    }
};

} // namespace

TEST_F(PhoneTest, theIndicatorSendsItsSongOrTheSelectionItBelongsTo)
{
    QStringList ids;
    for (int i = 1; i <= 4; ++i)
        ids.append(addFileSong(QStringLiteral("send-%1").arg(i), QStringLiteral("Sendable"), 100 + i));
    PCMapPool::clearMediaCollection(0);
    open(QVMusicGroupContent::TypeAlbum, QStringLiteral("Sendable"));
    QVMusicDetailCellViewController* album = cell(QStringLiteral("Sendable"));
    ASSERT_NE(album, nullptr);
    for (const auto& song : album->songsArr())
        ASSERT_EQ(song->musicMapStatus(), 0) << song->musicUUID().toStdString();

    click(album, 0);
    click(album, 2, Qt::ShiftModifier);
    ASSERT_EQ(selectedIDs(), ids.mid(0, 3));
    clickIndicator(album, 1);
    QList<HandOver> handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    QStringList sent = handed[0].ids(PCDeviceTaskKey::media);
    sent.sort();
    EXPECT_EQ(sent, ids.mid(0, 3));

    clickIndicator(album, 3);
    handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::media), QStringList{ids[3]});
}

TEST_F(PhoneTest, rowsMapToTheTransfersGroupCodes)
{
    const QList<std::pair<int, int>> codes{{QVMusicGroupContent::TypeArtist, 4}, {QVMusicGroupContent::TypeAlbum, 1},
                                           {QVMusicGroupContent::TypeSongs, 1},  {QVMusicGroupContent::TypePlaylist, 2},
                                           {QVMusicGroupContent::TypeGenre, 5},  {9, 1}};
    for (const auto& [type, code] : codes)
        EXPECT_EQ(QVMusicDetailViewController::getDeviceIndictorOpTypeFromGroup(type), code) << type;
}
