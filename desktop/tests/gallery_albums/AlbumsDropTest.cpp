// Albums dragged out of the grid and dropped onto it: what a drag writes,
// archives of another run refused, an album not dropped onto itself, a drop
// onto another album moving its files through the library task, and files
// from the file manager imported by their folders.
#include "AlbumsTestSupport.h"

#include "DCCollectionView.h"
#include "HubrixConstants.h"
#include "OBLLocalization.h"
#include "OBLTaskQueue.h"
#include "PCMesssageTransition.h"
#include "PCPhotoAlbumIDs.h"
#include "QVAlbumsCVUILogic.h"
#include "QVGalleryPasteboard.h"

#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

using namespace albumstest;

namespace {

std::shared_ptr<QVAlbumContent> entry(const QString& node, const QString& name)
{
    auto made = std::make_shared<QVAlbumContent>();
    made->setNaviTreeUUID(node);
    made->setUuids({node});
    made->setName(name);
    return made;
}

QVariantList items(const QList<std::shared_ptr<QVAlbumContent>>& entries)
{
    QVariantList list;
    for (const auto& e : entries)
        list.append(QVariant::fromValue(e));
    return list;
}

QDropEvent dropOf(const QMimeData& data)
{
    return QDropEvent(QPointF(1, 1), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
}

} // namespace

class galleryAlbumsDrop : public AlbumsTest
{
protected:
    void SetUp() override
    {
        AlbumsTest::SetUp();
        trip = entry(QStringLiteral("ALBUM-Trip"), QStringLiteral("Trip"));
        source = entry(QStringLiteral("ALBUM-Src"), QStringLiteral("Src"));
        grid.reloadDataWithItems(items({trip, source}), {}, true);
    }
    void TearDown() override
    {
        QVGalleryPasteboard::setFolderImport(nullptr);
        AlbumsTest::TearDown();
    }

    std::unique_ptr<QMimeData> dragged(const QList<int>& indexes)
    {
        auto data = std::make_unique<QMimeData>();
        EXPECT_TRUE(logic.collectionViewWriteItemsAtIndexes(&grid, indexes, data.get()));
        return data;
    }

    DCCollectionView grid;
    QVAlbumsCVUILogic logic;
    std::shared_ptr<QVAlbumContent> trip;
    std::shared_ptr<QVAlbumContent> source;
};

TEST_F(galleryAlbumsDrop, oneAlbumWritesBothTypesTwoWriteOnlyTheEntries)
{
    const QString entries = QVAlbumsCVUILogic::mimeFormat(QStringLiteral("QV_GalleryAlbumGroup_PboardType"));
    const QString albumID = QVAlbumsCVUILogic::mimeFormat(QStringLiteral("QV_AlbumID_PboardType"));

    const auto one = dragged({1});
    EXPECT_EQ(one->formats(), (QStringList{entries, albumID}));
    EXPECT_EQ(QVAlbumsCVUILogic::albumIDOnPasteboard(*one), QStringLiteral("ALBUM-Src"));
    EXPECT_EQ(namesOf(QVAlbumsCVUILogic::albumsOnPasteboard(*one)), QStringList{QStringLiteral("Src")});

    const auto two = dragged({1, 0});
    EXPECT_EQ(two->formats(), QStringList{entries});
    EXPECT_EQ(namesOf(QVAlbumsCVUILogic::albumsOnPasteboard(*two)),
              (QStringList{QStringLiteral("Trip"), QStringLiteral("Src")}))
        << "in index order";
    EXPECT_TRUE(QVAlbumsCVUILogic::albumDragFormats().contains(entries));
}

TEST_F(galleryAlbumsDrop, entriesWrittenByAnotherRunAreRefused)
{
    // The same layout, marked by someone else.
    QByteArray foreign;
    QDataStream stream(&foreign, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << quint8(1) << QUuid::createUuid().toRfc4122() << QList<QByteArray>{source->encodeWithCoder()};
    QMimeData data;
    data.setData(QVAlbumsCVUILogic::mimeFormat(QVAlbumsCVUILogic::albumGroupType), foreign);
    EXPECT_TRUE(QVAlbumsCVUILogic::unarchiveAlbums(foreign).isEmpty());
    QDropEvent drop = dropOf(data);
    EXPECT_FALSE(logic.collectionViewValidateDrop(&grid, &drop, 0));
    EXPECT_FALSE(logic.collectionViewPerformDragOperation(&grid, &drop, nullptr, QVariant::fromValue(trip)));
    EXPECT_TRUE(QVAlbumsCVUILogic::unarchiveAlbums(QByteArray(40, '\x01')).isEmpty());
}

TEST_F(galleryAlbumsDrop, anAlbumDroppedOnAnotherMovesItsFilesButNotOntoItself)
{
    const QString root = HubrixConstants::galleryAlbumPath();
    const QString tripFolder = QDir(root).filePath(QStringLiteral("Trip"));
    const QString sourceFolder = QDir(root).filePath(QStringLiteral("Src"));
    ASSERT_TRUE(media()->createPhotoAlbum(QStringLiteral("Trip"), trip->naviTreeUUID(), 0, tripFolder));
    ASSERT_TRUE(media()->createPhotoAlbum(QStringLiteral("Src"), source->naviTreeUUID(), 0, sourceFolder));
    QDir().mkpath(tripFolder);
    const QString photo = QDir(sourceFolder).filePath(QStringLiteral("one.jpg"));
    writeBytes(photo, 80);
    routingtest::addRecords({routingtest::photo(QStringLiteral("p-1"), photo)});
    ASSERT_TRUE(media()->insertPhotoAlbumIDs(QStringLiteral("p-1"), QStringLiteral("one.jpg"), source->naviTreeUUID()));

    const auto one = dragged({1});
    QDropEvent drop = dropOf(*one);
    EXPECT_FALSE(logic.collectionViewValidateDrop(&grid, &drop, 1)) << "onto itself";
    EXPECT_FALSE(logic.collectionViewPerformDragOperation(&grid, &drop, nullptr, QVariant::fromValue(source)));
    EXPECT_FALSE(logic.collectionViewValidateDrop(&grid, &drop, 2)) << "past the entries";
    EXPECT_FALSE(logic.collectionViewValidateDrop(&grid, &drop, -1));
    EXPECT_TRUE(logic.collectionViewValidateDrop(&grid, &drop, 0));
    EXPECT_TRUE(logic.collectionViewPerformDragOperation(&grid, &drop, nullptr, QVariant())) << "nowhere: nothing";

    const QString report = PCMesssageTransition::messageTransition(
        OBLLocalization::localizedString(QStringLiteral("MOVEALBUM_RESULT"), {}, QLatin1String("")),
        {{QStringLiteral("[NUMBER]"), QStringLiteral("1")}, {QStringLiteral("[NAME]"), QStringLiteral("Trip")}});
    presenter->answer(report, 1);
    EXPECT_TRUE(logic.collectionViewPerformDragOperation(&grid, &drop, nullptr, QVariant::fromValue(trip)));
    // The library task ends on the main thread.
    ASSERT_TRUE(spinFor([] { return OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0; }));
    EXPECT_TRUE(QFileInfo::exists(QDir(tripFolder).filePath(QStringLiteral("one.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(photo));
    QStringList members;
    for (const auto& row : media()->fetchPhotoAlbumIDsWithAlbumID(trip->naviTreeUUID()))
        members.append(row.photoID());
    EXPECT_EQ(members, QStringList{QStringLiteral("p-1")});
}

TEST_F(galleryAlbumsDrop, filesFromTheFileManagerImportTheirFoldersOnce)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString pictures = outside.filePath(QStringLiteral("Pictures"));
    writeBytes(pictures + QStringLiteral("/a.jpg"));
    writeBytes(pictures + QStringLiteral("/b.JPG"));
    writeBytes(pictures + QStringLiteral("/sub/c.png"));
    writeBytes(outside.filePath(QStringLiteral("Music/song.mp3")));
    writeBytes(outside.filePath(QStringLiteral("data.xyz")));
    QStringList imported;
    int imports = 0;
    QVGalleryPasteboard::setFolderImport([&](const QStringList& folders) {
        ++imports;
        imported = folders;
        return true;
    });
    struct Case
    {
        const char* name;
        QStringList paths;
        bool accepted;
        QStringList folders;
    };
    const Case cases[] = {
        {"a picture", {pictures + QStringLiteral("/a.jpg")}, true, {pictures}},
        {"two pictures of one folder", {pictures + QStringLiteral("/a.jpg"), pictures + QStringLiteral("/b.JPG")}, true,
         {pictures}},
        {"a folder and a picture below it", {pictures + QStringLiteral("/sub/c.png"), pictures}, true, {pictures}},
        {"a song", {outside.filePath(QStringLiteral("Music/song.mp3"))}, false, {}},
        {"an unknown kind and a missing file", {outside.filePath(QStringLiteral("data.xyz")), outside.filePath(QStringLiteral("gone.jpg"))},
         false, {}},
        {"a song beside a picture", {outside.filePath(QStringLiteral("Music/song.mp3")), pictures + QStringLiteral("/a.jpg")},
         true, {pictures}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : c.paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QDropEvent drop = dropOf(data);
        imports = 0;
        imported.clear();
        EXPECT_EQ(logic.collectionViewValidateDrop(&grid, &drop, -1), c.accepted);
        EXPECT_EQ(logic.collectionViewPerformDragOperation(&grid, &drop, nullptr, QVariant::fromValue(trip)), c.accepted);
        EXPECT_EQ(imports, c.accepted ? 1 : 0);
        EXPECT_EQ(imported, c.folders);
    }
}
