// The one-time upgrade of an old library: only refreshes run it, the
// thumbnail repair only below 2.0.60.0, and the albums go in every case
// below 2.3.0, also after a cancelled repair.
#include "LibraryScanTestSupport.h"
#include "OBLViewController.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "QVThumbnailCache.h"

#include <QDir>
#include <QFile>

using namespace LibraryScanSupport;

TEST_F(LibraryScanTest, upgradeRunsByTaskKindAndVersion)
{
    struct Case
    {
        const char* name;
        int taskType;
        int version;
        bool cancelInRepair;
        int endVersion;
        bool albumsGone;
        int thumbnailsWritten;
    };
    const QList<Case> cases = {
        {"import", 1, 0, false, 0, false, 0},
        {"refresh from none", 2, 0, false, 20300000, true, 3},
        {"refresh from 2.0.60.0", 2, 20006000, false, 20300000, true, 0},
        {"refresh at 2.3.0", 2, 20300000, false, 20300000, false, 0},
        {"refresh cancelled in repair", 2, 0, true, 20300000, true, 1},
    };
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    QStringList photoIDs;
    for (int i = 0; i < 3; ++i) {
        const QString path = mediaRoot() + QStringLiteral("/Phone/p%1.jpg").arg(i);
        putPicture(path);
        PCMediaFields fields;
        fields.mediaID = QStringLiteral("photo-%1").arg(i);
        fields.mediaPath = path;
        fields.mediaParentID = PCMediaTask::deviceGalleryCategoryID;
        fields.mediaRootID = PCMediaTask::deviceGalleryCategoryID;
        fields.mediaClass = QStringLiteral("object.item.imageItem.photo");
        fields.mediaType = 2;
        ASSERT_TRUE(store->insertNewObject(fields));
        photoIDs.append(*fields.mediaID);
    }
    ASSERT_TRUE(store->save(nullptr, nullptr));
    QDir().mkpath(mediaRoot() + QStringLiteral("/Empty"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& id : photoIDs)
            QFile::remove(QVThumbnailCache::thumbnailFilePathByMediaUUID(id, 1));
        database()->updateDBVersion(c.version);
        ASSERT_TRUE(database()->createPhotoAlbum(QStringLiteral("Old"), QStringLiteral("old-album"), 0,
                                                 mediaRoot() + QStringLiteral("/Old")));
        ASSERT_TRUE(database()->insertPhotoAlbumIDs(photoIDs.first(), QStringLiteral("p0.jpg"), QStringLiteral("old-album")));

        const PCLibraryFolderList list = folders({{mediaRoot() + QStringLiteral("/Empty"), 2}}, c.taskType);
        std::shared_ptr<PCMediaTask> task;
        if (c.taskType == 1)
            task = std::make_shared<PCImportMediaTask>(list);
        else
            task = std::make_shared<PCRefreshMediaTask>(list);
        const auto bar = OBLViewController::make<RecordingBar>();
        if (c.cancelInRepair)
            bar->onProgress = [&task] { task->cancel(); };
        task->setProcBarVC(bar);
        run(task);

        EXPECT_EQ(database()->getDBVersion(), c.endVersion);
        EXPECT_EQ(database()->isAlbumExistedByID(QStringLiteral("old-album")), !c.albumsGone);
        int written = 0;
        for (const QString& id : photoIDs)
            written += QFile::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(id, 1)) ? 1 : 0;
        EXPECT_EQ(written, c.thumbnailsWritten);
        // One step per folder in two phases, and one per photo repaired.
        const bool repairs = c.taskType == 2 && c.version < 20300000;
        EXPECT_EQ(task->theResultCount(), 2U + (repairs ? 3U : 0U));
        database()->removePhotoAlbum(QStringLiteral("old-album"));
        database()->removePhotoAlbumIDsWithAlbumID(QStringLiteral("old-album"));
    }
}
