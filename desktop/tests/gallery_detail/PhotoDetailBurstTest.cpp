// A burst of five real shots on the detail page: a shot chosen in the strip
// is announced to the information pane, keeping the best shot trashes the
// other four and names the kept one in the view path, a kept file that is no
// member deletes nothing, a cover change moves the mark in the file names,
// and deleting the chosen shot moves the choice on.
#include "GalleryDetailFixture.h"

#include <QDirIterator>

using namespace detailtest;

namespace {

QStringList trashed()
{
    QStringList names;
    QDirIterator files(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files"), QDir::Files);
    while (files.hasNext())
        names.append(QFileInfo(files.next()).fileName());
    names.sort();
    return names;
}

QStringList burstFilesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("IMAG0001_BURST*")}, QDir::Files, QDir::Name);
    return names;
}

} // namespace

class galleryDetailBurst : public galleryDetail
{
protected:
    void SetUp() override
    {
        galleryDetail::SetUp();
        open(burstShot(1), QStringLiteral("2048"));
        ASSERT_EQ(page->mediaContent()->type(), QVPVMediaContent::BurstGroup);
        ASSERT_EQ(page->mediaContent()->contentUUIDsAry().size(), 5);
        for (int shot = 1; shot <= 5; ++shot)
            ids.append(idAt(burstShot(shot)));
        ASSERT_TRUE(page->mediaContent()->contentUUIDsAry().contains(ids.at(2)));
    }

    QStringList ids;
};

TEST_F(galleryDetailBurst, aShotChosenInTheStripIsAnnounced)
{
    // The strip is another page's; its click reaches the page as this call.
    DetailPosts posts;
    page->showBurstMediaFile(ids.at(2));
    EXPECT_EQ(page->burstMediaFileUUID(), ids.at(2));
    EXPECT_EQ(posts.ids(), QStringList{ids.at(2)});
    page->showBurstMediaFile(QString());
    EXPECT_EQ(page->burstMediaFileUUID(), ids.at(2));
    // Paging forgets the chosen shot.
    page->tapNext();
    EXPECT_TRUE(page->burstMediaFileUUID().isEmpty());
}

TEST_F(galleryDetailBurst, keepBestShotTrashesTheOthersAndOpensTheKeptPhoto)
{
    page->showBurstMediaFile(ids.at(2));
    presenter->answer(QStringLiteral("Keep_photo"), 1);
    page->doAction(7);
    routingtest::drainMainThread();

    EXPECT_EQ(trashed().size(), 4);
    EXPECT_EQ(burstFilesIn(album), QStringList{QStringLiteral("IMAG0001_BURST003.jpg")});
    EXPECT_TRUE(recordAt(file(QStringLiteral("IMAG0001_BURST003.jpg"))));
    for (int shot : {1, 2, 4, 5})
        EXPECT_FALSE(recordAt(burstShot(shot))) << shot;
    EXPECT_EQ(paths()->level1Keys(), (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("512")}));
    EXPECT_EQ(paths()->level1Values().last(), ids.at(2));
}

TEST_F(galleryDetailBurst, keepBestShotOfNoMemberDeletesNothing)
{
    // Between the choice and the keep, the chosen shot left the library.
    page->showBurstMediaFile(ids.at(3));
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    store->softDeleteMediaFile(recordAt(burstShot(4)));
    ASSERT_TRUE(store->save(nullptr, nullptr));
    ASSERT_FALSE(recordAt(burstShot(4)));
    const QString pathBefore = paths()->currentViewPath();
    presenter->answer(QStringLiteral("Keep_photo"), 1);
    page->doAction(7);
    routingtest::drainMainThread();

    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_EQ(burstFilesIn(album).size(), 5);
    EXPECT_EQ(paths()->currentViewPath(), pathBefore);
}

TEST_F(galleryDetailBurst, keepBestShotWithoutTheBurstKeyKeepsThePairsWhole)
{
    // Paged onto the burst from a photo: the path names the photo.
    paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,4,%1").arg(albumID), false);
    presenter->answer(QStringLiteral("Keep_photo"), 1);
    page->doAction(7);
    routingtest::drainMainThread();
    EXPECT_EQ(trashed().size(), 4);
    EXPECT_EQ(paths()->level1Keys(), (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("512")}));
    EXPECT_EQ(paths()->level1Values(), (QStringList{QStringLiteral("NODE"), albumID, ids.at(0)}));
}

TEST_F(galleryDetailBurst, changeCoverMovesTheMark)
{
    // The cover itself, or no shot chosen: nothing to change.
    page->doAction(8);
    page->showBurstMediaFile(ids.at(0));
    page->doAction(8);
    EXPECT_TRUE(QFile::exists(burstShot(1)));

    page->showBurstMediaFile(ids.at(3));
    page->doAction(8);
    EXPECT_EQ(burstFilesIn(album),
              (QStringList{QStringLiteral("IMAG0001_BURST001.jpg"), QStringLiteral("IMAG0001_BURST002.jpg"),
                           QStringLiteral("IMAG0001_BURST003.jpg"), QStringLiteral("IMAG0001_BURST004_COVER.jpg"),
                           QStringLiteral("IMAG0001_BURST005.jpg")}));
    // The entry is rebuilt around the new cover, in the same place.
    EXPECT_TRUE(page->burstMediaFileUUID().isEmpty());
    EXPECT_EQ(page->mediaContent()->portrait()->mediaPath().value_or(QString()),
              file(QStringLiteral("IMAG0001_BURST004_COVER.jpg")));
    EXPECT_EQ(page->mediaContentAry().at(qsizetype(page->index())), page->mediaContent());
    EXPECT_EQ(page->mediaContent()->contentUUIDsAry().size(), 5);
}

TEST_F(galleryDetailBurst, deletingTheChosenShotMovesTheChoiceOn)
{
    struct Case
    {
        int chosen;
        int next;
    };
    for (const Case& c : {Case{4, 0}, Case{1, 2}}) {
        page->showBurstMediaFile(ids.at(c.chosen));
        page->deleteSingleBurstFile();
        EXPECT_EQ(page->burstMediaFileUUID(), ids.at(c.next)) << c.chosen;
        const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
        ASSERT_EQ(selection->getSelectionCount(), 1);
        EXPECT_EQ(selection->getSelection().first().toMap().value(QStringLiteral("PC_Media_ID")).toString(),
                  ids.at(c.chosen));
        EXPECT_EQ(selection->getSelectionDictAllKeys(), QStringList{ids.at(c.chosen)});
    }

    // Through the Delete button: the chosen shot goes, the cover stays.
    page->showBurstMediaFile(ids.at(2));
    presenter->answer(localized("DELETE_FILE_WARN"), 1);
    page->doAction(0);
    ASSERT_TRUE(routingtest::spinUntil([&] { return !QFile::exists(burstShot(3)); }));
    EXPECT_TRUE(QFile::exists(burstShot(1)));
    EXPECT_EQ(trashed(), QStringList{QStringLiteral("IMAG0001_BURST003.jpg")});
}

TEST_F(galleryDetailBurst, deletingTheCoverMarksTheNextShot)
{
    presenter->answer(localized("DELETE_FILE_WARN"), 1);
    page->doAction(0);
    ASSERT_TRUE(routingtest::spinUntil([&] { return !QFile::exists(burstShot(1)); }));
    routingtest::drainMainThread();
    EXPECT_EQ(trashed(), QStringList{QStringLiteral("IMAG0001_BURST001_COVER.jpg")});
    EXPECT_EQ(burstFilesIn(album),
              (QStringList{QStringLiteral("IMAG0001_BURST002_COVER.jpg"), QStringLiteral("IMAG0001_BURST003.jpg"),
                           QStringLiteral("IMAG0001_BURST004.jpg"), QStringLiteral("IMAG0001_BURST005.jpg")}));
}
