// Deleting phone files from the phone's own pages, on the folder phone: the
// files go, the library records that were on the phone are judged again,
// the page reloads and the selection is cleared or kept as asked.
#include "SmallTasksTestSupport.h"

#include "PhoneVCOp.h"
#include "QVMediaSelectionCenter.h"
#include "VLResultSet.h"

namespace {

using namespace smalltest;

class transferSmallPhoneVCOp : public SmallTasksTest
{
protected:
    QVariantMap item(const char* key, const QString& phonePath) const
    {
        return {{QString::fromLatin1(key), phonePath}};
    }
    bool onPhone(const QString& phonePath) const { return QFileInfo::exists(device->hostPathOf(phonePath)); }
    int localDeviceRows(const QString& phonePath) const
    {
        auto rows = database->executeQuery(QStringLiteral("SELECT COUNT(*) AS n FROM localDevice WHERE deviceFilePath = ?"),
                                           {phonePath});
        return rows && rows->next() ? rows->intForColumn(QStringLiteral("n")) : -1;
    }
    static std::shared_ptr<QVMediaSelectionCenter> selection()
    {
        return QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    }
};

TEST_F(transferSmallPhoneVCOp, deletesTheSelectionAndClearsIt)
{
    struct Case
    {
        qint32 page;
        const char* kind; // the phone folder
        const char* recordID;
    };
    for (const Case& c : {Case{PhoneVCOp::GalleryPage, "gallery", "photo-1"}, Case{PhoneVCOp::MusicPage, "music", "song-a"}}) {
        SCOPED_TRACE(c.recordID);
        const PCMediaFilePtr onPhoneRecord = record(QString::fromLatin1(c.recordID));
        const QString known = kMount + QStringLiteral("/mobile/") + QString::fromLatin1(c.kind) + u'/'
                              + QFileInfo(onPhoneRecord->mediaPath().value()).fileName();
        // A phone file the sync database has no row for.
        const QString loose = putOnPhone(photo2, QString::fromLatin1(c.kind), QStringLiteral("loose.jpg"));
        ASSERT_EQ(localDeviceRows(known), 1);
        ASSERT_EQ(localDeviceRows(loose), 0);
        const int eventCalls = int(eventPool->calls().size());
        const int musicReloads = musicPage->reloads.load();
        const int galleryReloads = galleryPage->reloads.load();
        selection()->setSelection({item("PC_Media_ID", known), item("PC_Media_Path", loose)});
        // The phone had read its media list (as after its mount), so a file
        // missing from it is known to be gone.
        device->will(QStringLiteral("isMediaFileCollectionLoaded"), true);

        auto task = std::make_shared<PhoneVCOp>();
        task->set_PhoneVcOpType(c.page);
        EXPECT_EQ(task->opType(), 101);
        ASSERT_TRUE(runQueued(task));

        EXPECT_FALSE(onPhone(known));
        EXPECT_FALSE(onPhone(loose));
        EXPECT_TRUE(selection()->getSelection().isEmpty());
        // Only the file with a row names a library record, which the pool
        // judged again: its file gone, the pool dropped the row.
        ASSERT_EQ(eventPool->calls().size(), eventCalls + 1);
        EXPECT_EQ(eventPool->calls().back(), QStringList{QString::fromLatin1(c.recordID)});
        EXPECT_EQ(localDeviceRows(known), 0);
        EXPECT_EQ(musicPage->reloads.load() - musicReloads, c.page == PhoneVCOp::MusicPage ? 1 : 0);
        EXPECT_EQ(galleryPage->reloads.load() - galleryReloads, c.page == PhoneVCOp::GalleryPage ? 1 : 0);
        EXPECT_FALSE(logLines().contains(QStringLiteral("delete error in gallery phone vc")));
    }
    EXPECT_EQ(pool()->fetchGalleryMapStatus(QStringLiteral("photo-1")), 0);
}

TEST_F(transferSmallPhoneVCOp, theDetailPageItemLeavesTheSelectionAlone)
{
    const QString known = kMount + QStringLiteral("/mobile/gallery/p1.jpg");
    const QVariantList chosen{item("PC_Media_ID", kMount + QStringLiteral("/mobile/gallery/other.jpg"))};
    selection()->setSelection(chosen);
    auto task = std::make_shared<PhoneVCOp>();
    task->set_PhoneVcOpType(PhoneVCOp::GalleryPage);
    task->setDicParam({{QStringLiteral("data"), QVariantList{item("PC_Media_ID", known)}}});
    ASSERT_TRUE(runQueued(task));

    EXPECT_FALSE(onPhone(known));
    EXPECT_EQ(selection()->getSelection(), chosen);
    EXPECT_EQ(galleryPage->reloads.load(), 1);
}

TEST_F(transferSmallPhoneVCOp, nothingDeletedOnlyLogsWhileTheBarOpensAndCloses)
{
    struct Case
    {
        const char* name;
        QVariantList chosen;
        int reloads; // the page reloads when there were items
    };
    const QVariantList missing{item("PC_Media_ID", kMount + QStringLiteral("/mobile/gallery/gone.jpg"))};
    for (const Case& c : {Case{"empty selection", {}, 0}, Case{"missing file", missing, 1}}) {
        SCOPED_TRACE(c.name);
        selection()->setSelection(c.chosen);
        const int reloads = galleryPage->reloads.load();
        const QStringList before = progress->names();
        auto task = std::make_shared<PhoneVCOp>();
        task->set_PhoneVcOpType(PhoneVCOp::GalleryPage);
        ASSERT_TRUE(runQueued(task));

        EXPECT_EQ(logLines().count(QStringLiteral("delete error in gallery phone vc")), c.reloads + 1);
        EXPECT_EQ(selection()->getSelection(), c.chosen);
        EXPECT_EQ(galleryPage->reloads.load() - reloads, c.reloads);
        EXPECT_EQ(progress->names().mid(before.size()),
                  (QStringList{QStringLiteral("QV_NOTIFICATION_PROGRESS_STARTED@main"),
                               QStringLiteral("QV_NOTIFICATION_PROGRESS_FINISHED@main")}));
    }
}

} // namespace
