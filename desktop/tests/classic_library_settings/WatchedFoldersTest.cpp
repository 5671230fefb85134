// The folder list and cloud boxes both library settings pages share, on a
// real library store: a folder inside a watched one refused, a new one
// imported and listed when the import reports, removal only after the
// question (gone from the list and the library), the sections' placing for
// none, one and two cloud clients, and a cloud box switched off without the
// main thread waiting for the removal.
#include "LibrarySettingsTestSupport.h"

#include "OBLLocalization.h"
#include "OBLViewFrame.h"
#include "PCGallerySettingsViewController.h"
#include "PCMediaDatabase.h"
#include "PCMusicSettingsViewController.h"
#include "QVLibraryRemovalQuestion.h"

#include <thread>

using namespace LibraryOpsSupport;
using namespace librarysettingstest;

namespace {

using Music = PCMusicSettingsViewController;
using Gallery = PCGallerySettingsViewController;

qreal yOf(const QWidget* view)
{
    return OBLViewFrame::frame(view).y();
}

qreal heightOf(const QWidget* view)
{
    return OBLViewFrame::frame(view).height();
}

class watchedFolders : public LibrarySettingsTest
{
};

TEST_F(watchedFolders, addRefusesASubfolderAndListsANewFolderOnceImported)
{
    const QString outer = folder(QStringLiteral("Outer"));
    addCategory(outer, 4);
    const auto page = openPage<Music>();
    page->activate();
    ASSERT_EQ(page->folders(), QStringList{outer});
    EXPECT_TRUE(page->removeButn()->isEnabled());
    // The button names its action; the words under way are the busy message's.
    EXPECT_EQ(page->removeButn()->text(), OBLLocalization::localizedString(QStringLiteral("SETTING_LIBRARY_REMOVE")));
    EXPECT_NE(page->removeButn()->text(), OBLLocalization::localizedString(QStringLiteral("SETTING_LIBRARY_REM")));

    presenter->answerPanel(page->panelKey(), {folder(QStringLiteral("Outer/Inner"))});
    presenter->answer(QStringLiteral("ADD_SAME_FOLDERS_TITLE"), 1);
    const auto queuedBefore = queue->queued().size();
    QTest::mouseClick(page->addButn(), Qt::LeftButton);
    EXPECT_EQ(requests(QStringLiteral("ADD_SAME_FOLDERS_TITLE")), 1);
    EXPECT_EQ(queue->queued().size(), queuedBefore);
    EXPECT_EQ(page->folders(), QStringList{outer});

    const QString fresh = folder(QStringLiteral("Fresh"));
    presenter->answerPanel(page->panelKey(), {fresh});
    QTest::mouseClick(page->addButn(), Qt::LeftButton);
    EXPECT_GT(queue->queued().size(), queuedBefore);
    EXPECT_EQ(stored(QLatin1String(kConflictMessageBody)).toString(),
              OBLLocalization::localizedString(QStringLiteral("SETTING_IMPORT")));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(spinUntil([] {
        return database()->fetchMediaCategorys(PCMediaDatabase::defaultRootID, 4, false).size() == 2;
    }));
    // The import's report, from another thread, reaches the page on the
    // main thread: 1 (only cloud folders, which are not listed) leaves the
    // list alone; anything else reloads it.
    const auto report = [](int cloudOnly) {
        std::thread([cloudOnly] {
            OBLNotificationCenter::defaultCenter()->post(
                OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICIMPORTED"), cloudOnly));
        }).join();
    };
    page->folderArrayController()->setStringList({outer});
    report(1);
    OBLMainThread::runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->folders(), QStringList{outer});
    report(0);
    ASSERT_TRUE(spinUntil([&] { return page->folders().contains(fresh); }));
    EXPECT_EQ(page->folders().size(), 2);
}

TEST_F(watchedFolders, removalAsksFirstThenTheFoldersLeaveListAndLibrary)
{
    for (const int type : {4, 2}) {
        SCOPED_TRACE(type);
        const QString first = folder(QStringLiteral("A%1").arg(type));
        const QString second = folder(QStringLiteral("B%1").arg(type));
        const QString a = addCategory(first, type);
        const QString b = addCategory(second, type);
        addRecords(a, first, type, 2, QStringLiteral("a%1_").arg(type));
        addRecords(b, second, type, 1, QStringLiteral("b%1_").arg(type));
        std::shared_ptr<PCLibrarySettingsViewController> page;
        if (type == 4)
            page = openPage<Music>();
        else
            page = openPage<Gallery>();
        page->activate();
        ASSERT_EQ(page->folders(), QStringList({first, second}));
        // The first folder is selected on activation; the second one goes.
        page->watchedCollectionView()->selectionModel()->select(page->folderArrayController()->index(1),
                                                                QItemSelectionModel::ClearAndSelect);
        const int asked = requests(QVLibraryRemovalQuestion::foldersKey);

        presenter->answer(QVLibraryRemovalQuestion::foldersKey, 0);
        QTest::mouseClick(page->removeButn(), Qt::LeftButton);
        ASSERT_EQ(requests(QVLibraryRemovalQuestion::foldersKey), asked + 1);
        ASSERT_TRUE(settled());
        EXPECT_EQ(recordCount(b), 1);
        EXPECT_EQ(page->folders(), QStringList({first, second}));

        presenter->answer(QVLibraryRemovalQuestion::foldersKey, 1);
        QTest::mouseClick(page->removeButn(), Qt::LeftButton);
        ASSERT_EQ(requests(QVLibraryRemovalQuestion::foldersKey), asked + 2);
        ASSERT_TRUE(spinUntil([&] { return page->folders() == QStringList{first}; }));
        ASSERT_TRUE(settled());
        EXPECT_EQ(recordCount(a), 2);
        EXPECT_EQ(recordCount(b), 0);
        EXPECT_EQ(page->selectedFolders(), QStringList{first});
        EXPECT_TRUE(page->removeButn()->isEnabled());
    }
}

// The gallery page lists the folder of the albums made in Orbilo beside the
// added ones, as the gallery shows them; that one stays when the rest go.
TEST_F(watchedFolders, theGalleryListsTheAlbumsFolderAndKeepsItWhenTheOthersGo)
{
    const QString albums = folder(QStringLiteral("Zelto"));
    const QString added = folder(QStringLiteral("Added"));
    const QString own = addCategory(albums, 2, PCMediaDatabase::categoryOBL);
    addRecords(own, albums + QStringLiteral("/Harbour Walk"), 2, 2, QStringLiteral("album"));
    auto page = openPage<Gallery>();
    page->activate();
    EXPECT_EQ(page->folders(), QStringList{albums});
    EXPECT_EQ(page->selectedFolders(), QStringList{albums});
    EXPECT_FALSE(page->removeButn()->isEnabled()) << "the albums' own folder cannot go";

    const QString other = addCategory(added, 2);
    addRecords(other, added, 2, 1, QStringLiteral("added"));
    page->activate();
    ASSERT_EQ(page->folders(), QStringList({added, albums}));
    page->watchedCollectionView()->selectAll();
    ASSERT_TRUE(page->removeButn()->isEnabled());
    presenter->answer(QVLibraryRemovalQuestion::foldersKey, 1);
    QTest::mouseClick(page->removeButn(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return page->folders() == QStringList{albums}; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(recordCount(other), 0);
    EXPECT_EQ(recordCount(own), 2);
}

TEST_F(watchedFolders, relayoutPlacesThePhoneSectionForNoneOneAndTwoCloudClients)
{
    struct Case
    {
        const char* name;
        QList<const char*> clients;
        bool dropbox, googleDrive;
    };
    const Case cases[] = {
        {"none", {}, false, false},
        {"Google Drive only", {"com.google.GoogleDrive"}, false, true},
        {"both", {"dropbox", "com.google.GoogleDrive"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* client : c.clients)
            install(client);
        const auto page = openPage<Music>();
        QWidget* const importBox = page->iTunesButn();
        QWidget* const sync = page->syncView();
        ASSERT_TRUE(importBox->isHidden()); // no iTunes library here
        EXPECT_EQ(page->dropbox()->isHidden(), !c.dropbox);
        EXPECT_EQ(page->googleDriveBox()->isHidden(), !c.googleDrive);
        EXPECT_EQ(page->cloudField()->isHidden(), !c.dropbox && !c.googleDrive);
        if (!c.dropbox && !c.googleDrive) {
            // The phone section hangs from the import box's bottom edge.
            EXPECT_EQ(yOf(sync), yOf(importBox) - heightOf(sync));
        } else {
            const qreal title = yOf(importBox) - heightOf(page->cloudField());
            EXPECT_EQ(yOf(page->cloudField()), title);
            if (c.dropbox) {
                EXPECT_EQ(yOf(page->dropbox()), title - heightOf(page->dropbox()) - 3);
                EXPECT_EQ(yOf(page->googleDriveBox()), yOf(page->dropbox()) - heightOf(page->googleDriveBox()));
            } else {
                // Three points below the cloud title.
                EXPECT_EQ(yOf(page->googleDriveBox()), title - heightOf(page->googleDriveBox()) - 3);
            }
            EXPECT_EQ(yOf(sync), yOf(page->googleDriveBox()) - 30 - heightOf(sync));
        }
    }
}

TEST_F(watchedFolders, cloudBoxOffLeavesTheMainThreadFreeAndTurnsOffWhenTheRemovalReports)
{
    install("com.google.GoogleDrive");
    const QString drive = folder(QStringLiteral("Google Drive"));
    const auto page = openPage<Gallery>();
    PCStdCheckBox* const box = page->googleDriveBox();
    ASSERT_FALSE(box->isHidden());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    ASSERT_EQ(box->state(), 1);
    EXPECT_EQ(stored(QStringLiteral("GoogleDrive_InGallery")), QVariant(true));
    EXPECT_EQ(stored(QStringLiteral("GoogleDrivePath_InGallery")).toString(), drive);
    ASSERT_TRUE(settled());
    ASSERT_FALSE(database()->queryCategoryIDWithSource(QStringLiteral("MEDIA_CATEGORY_GOOGLEDRIVE"), 2).isEmpty());

    // Held until the removal has run: the click returns at once, the box
    // still on and untouchable.
    std::mutex hold;
    std::unique_lock holding(hold);
    PCLibrarySettingsViewController::removalQueue()->addOperation([&hold] { const std::scoped_lock wait(hold); });
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(box->state(), 1);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(stored(QStringLiteral("GoogleDrivePath_InGallery")).isValid());
    holding.unlock();
    ASSERT_TRUE(spinUntil([&] { return box->state() == 0; }));
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(stored(QStringLiteral("GoogleDrive_InGallery")), QVariant(false));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(database()->queryCategoryIDWithSource(QStringLiteral("MEDIA_CATEGORY_GOOGLEDRIVE"), 2).isEmpty());
    // Cloud folders are not listed.
    EXPECT_TRUE(page->folders().isEmpty());
}

} // namespace
