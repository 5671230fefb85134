// The navigation and action split: the buttons each page offers and the
// pane that holds them, the phone-status rule, the Music Delete button
// following the shared selection, and a press reaching the page.
#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "QVActionListViewController.h"
#include "QVCheckButn.h"
#include "QVFilesViewController.h"
#include "QVGalleryViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMediaSplitViewController.h"
#include "QVMusicPhoneViewController.h"
#include "QVMusicPhoneViewUILogic.h"
#include "QVMusicViewController.h"
#include "QVNaviActionSplitViewController.h"
#include "QVPageShell.h"
#include "QVPhotoDetailViewController.h"
#include "QVViewPathMgr.h"
#include "QueueTestSupport.h"
#include "FolderDevice.h"
#include "PCDeviceStorageInfo.h"

#include <QDir>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <thread>

namespace {

using queuetest::spinUntil;
using Split = QVNaviActionSplitViewController;

class actionsActionSplitTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        media = OBLViewController::make<QVMediaSplitViewController>();
        OBLSingleton<QVMediaSplitViewController>::replace(media);
        split()->view()->resize(200, 600);
    }

    static std::shared_ptr<Split> split() { return Split::sharedQVNaviActionSplitViewController(); }

    static bool show(const QString& path)
    {
        QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(path);
        return split()->setViewPath();
    }

    static QList<int> codes() { return split()->actionListVC() ? split()->actionListVC()->listArr() : QList<int>{}; }
    static bool paneShown() { return !split()->isRightOrBottomHidden(); }

    static void connectPhone(bool massStorage)
    {
        // Both storages, so that the Files tree lists the phone's rows.
        const QString root = QDir::homePath() + QStringLiteral("/action-phone");
        for (const char* storage : {"/internal", "/sd"})
            QDir().mkpath(root + QLatin1String(storage));
        auto device = std::make_shared<FolderDevice>(QList<FolderBackedDevice::Storage>{
            {internalStorageKey, QStringLiteral("/mnt/sdcard"), root + QStringLiteral("/internal"), 1 << 30, 1 << 29},
            {externalStorageKey, QStringLiteral("/mnt/sdcard2"), root + QStringLiteral("/sd"), 1 << 30, 1 << 29}});
        device->script().add({.operation = QStringLiteral("needUnplugNotify"), .answer = massStorage});
        auto phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        // Its songs loaded, as the phone page's data announces them: the
        // music tree lists the phone from then on.
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification(QString::fromLatin1(QV_NOTIFICATION_PHONEVIEW_MUSIC_DATA_UPDATED)));
    }

    std::shared_ptr<QVMediaSplitViewController> media;
};

TEST_F(actionsActionSplitTest, eachPageOffersItsButtonsInAPaneOfTheirHeight)
{
    enum Phone { NoPhone, UsablePhone, MassStorage };
    struct Case
    {
        const char* path;
        Phone phone;
        QList<int> codes; // none: the pane is hidden
        double height;
        bool accepted = true; // the path is taken
    };
    const Case cases[] = {
        {"QVVP_L0,2,nil", NoPhone, {0}, 44},
        {"QVVP_L0,2,nil,QVVP_L1,2,nil", UsablePhone, {0}, 44},
        {"QVVP_L0,2,nil,QVVP_L1,1,nil,131072,A", NoPhone, {0}, 44},
        {"QVVP_L0,2,nil,QVVP_L1,5,nil", NoPhone, {}, 0},
        {"QVVP_L0,8,nil,QVVP_L1,8192,nil", UsablePhone, {0, 10}, 80},
        // A mass-storage phone has no storage rows in the Files tree.
        {"QVVP_L0,8,nil,QVVP_L1,8192,nil", MassStorage, {}, 0, false},
        {"QVVP_L0,8,nil,QVVP_L1,4,nil", NoPhone, {}, 0, false}, // no such Files row
        {"QVVP_L0,4,nil,QVVP_L1,1,nil,QVVP_L2,64,Category_GalleryAlbum", NoPhone, {0}, 44},
        {"QVVP_L0,4,nil,QVVP_L1,1,nil,QVVP_L2,64,Category_GalleryFolder", NoPhone, {}, 0},
        {"QVVP_L0,4,nil,QVVP_L1,3,nil,512,P", NoPhone, {0, 6, 5, 4}, 152},
        {"QVVP_L0,4,nil,QVVP_L1,3,nil,2048,B", NoPhone, {0, 6, 5, 4, 8, 7}, 224},
        {"QVVP_L0,4,nil,QVVP_L1,3,nil,4096,Q", NoPhone, {0, 9}, 80},
        {"QVVP_L0,4,nil,QVVP_L1,3,nil,1024,V", NoPhone, {}, 0},
        {"QVVP_L0,4,nil,QVVP_L1,3,nil,1024,V", UsablePhone, {2}, 44},
        {"QVVP_L0,4,nil,QVVP_L1,2,nil,1024,V", UsablePhone, {}, 0},
        {"QVVP_L0,1,nil,QVVP_L1,1,nil", UsablePhone, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " phone " + std::to_string(c.phone));
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        if (c.phone != NoPhone)
            connectPhone(c.phone == MassStorage);
        ASSERT_EQ(show(QString::fromLatin1(c.path)), c.accepted);
        EXPECT_TRUE(split()->centerVC()) << "the outline's pane is in place";
        EXPECT_EQ(paneShown(), !c.codes.isEmpty());
        if (c.codes.isEmpty())
            continue;
        EXPECT_EQ(codes(), c.codes);
        EXPECT_EQ(split()->rightOrBottomVCOffset(), c.height);
        EXPECT_EQ(split()->actionListVC()->view()->height(), int(c.height));
    }
}

TEST_F(actionsActionSplitTest, homeBuildsNoListAndNoPathIsRefused)
{
    EXPECT_FALSE(split()->setViewPath());
    ASSERT_TRUE(show(QStringLiteral("QVVP_L0,1,nil")));
    EXPECT_FALSE(split()->actionListVC());
    EXPECT_FALSE(paneShown());
}

// Pages reach the window only through the shell it registers as the program
// loads: the same split views, and a page's call lands on the live list.
TEST_F(actionsActionSplitTest, thePagesShellIsTheWindowsOwnSplitViewsAndList)
{
    QVPageShell* shell = QVPageShell::shared();
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->mediaSplitViewController(), media);
    EXPECT_EQ(shell->actionSplitViewController(), split());
    ASSERT_TRUE(show(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,3,nil,2048,B")));
    shell->setActionList4Burst(1);
    EXPECT_EQ(codes(), (QList<int>{0, 6, 5, 4, 8, 7, 3}));
}

TEST_F(actionsActionSplitTest, thePhoneStatusSwapsSendAndRemoveButtonsOnce)
{
    ASSERT_TRUE(show(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,3,nil,2048,B")));
    split()->setActionList4Burst(1);
    EXPECT_EQ(codes(), (QList<int>{0, 6, 5, 4, 8, 7, 3}));
    EXPECT_EQ(split()->rightOrBottomVCOffset(), 260);

    ASSERT_TRUE(show(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,3,nil,512,P")));
    split()->actionForDeviceIndicator(1);
    split()->actionForDeviceIndicator(1);
    EXPECT_EQ(codes(), (QList<int>{0, 6, 5, 4, 3}));
    split()->actionForDeviceIndicator(0);
    EXPECT_EQ(codes(), (QList<int>{0, 6, 5, 4, 2}));
    EXPECT_EQ(split()->rightOrBottomVCOffset(), 188);

    auto detail = OBLViewController::make<QVPhotoDetailViewController>(nullptr, nullptr);
    media->setCenterVC(detail);
    split()->initActionVC({0, 2, 3});
    detail->setImageCropping(true);
    split()->actionForDeviceIndicator(-1);
    EXPECT_EQ(codes(), (QList<int>{0, 2, 3})) << "cropping keeps both";
    detail->setImageCropping(false);
    split()->actionForDeviceIndicator(-2);
    EXPECT_EQ(codes(), QList<int>{0});
    EXPECT_EQ(split()->rightOrBottomVCOffset(), 44);
}

TEST_F(actionsActionSplitTest, musicDeleteIsEnabledExactlyWhileSomethingIsSelected)
{
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    selection->clearSelection();
    media->setCenterVC(OBLViewController::make<QVMusicViewController>());
    ASSERT_TRUE(show(QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil")));
    QVCheckButn* remove = split()->actionListVC()->buttonForCode(Split::ActionDelete);
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isEnabled());

    // A page's worker writes the selection as pages do, in one block.
    std::thread worker([selection] {
        selection->doAction([](QVMediaSelectionCenter& c) {
            c.setSelectedMediaType(QVMediaSelectionCenter::TypeLibraryMusic);
            c.setIsMediaSelected(true);
            c.setSelectionAry({QStringLiteral("song")});
            c.setSelectedMediaCount(1);
        });
    });
    worker.join();
    ASSERT_TRUE(spinUntil([&] { return remove->isEnabled(); }));
    std::thread clearer([selection] { selection->clearSelection(); });
    clearer.join();
    ASSERT_TRUE(spinUntil([&] { return !remove->isEnabled(); }));

    split()->setButtonState(Split::ActionDelete, true);
    selection->setIsMediaSelected(true);
    selection->setIsMediaSelected(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(remove->isEnabled()) << "a state set by hand ends the binding";
}

struct RecordingLogic : QVMusicPhoneViewUILogic
{
    std::optional<QList<int>> rows;
    QObject* sender = nullptr;
    void removeMedia(QObject* from, const QList<int>& chosen) override
    {
        sender = from;
        rows = chosen;
    }
};

TEST_F(actionsActionSplitTest, deleteOnPhoneMusicReachesThePageLogicWithTheRowsALittleLater)
{
    const auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    selection->setSelectionAry({QStringLiteral("library song")});

    QStandardItemModel model(5, 1);
    QTableView table;
    table.setModel(&model);
    table.setSelectionMode(QAbstractItemView::MultiSelection);
    table.selectRow(3);
    table.selectRow(1);
    const auto logic = std::make_shared<RecordingLogic>();
    const auto page = OBLViewController::make<QVMusicPhoneViewController>();
    page->setPhoneViewUILogic(logic);
    page->setTableView(&table);
    media->setCenterVC(page);
    connectPhone(false);
    ASSERT_TRUE(show(QStringLiteral("QVVP_L0,2,nil,QVVP_L1,2,nil")));

    QVCheckButn* remove = split()->actionListVC()->buttonForCode(Split::ActionDelete);
    split()->actionListVC()->butnAction(remove);
    clock->advance(std::chrono::milliseconds(9));
    QCoreApplication::processEvents();
    EXPECT_FALSE(logic->rows) << "not before 0.01 s";
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(spinUntil([&] { return logic->rows.has_value(); }));
    EXPECT_EQ(*logic->rows, (QList<int>{1, 3}));
    EXPECT_EQ(logic->sender, remove);
    EXPECT_EQ(selection->getSelection(), QVariantList{QStringLiteral("library song")});
}

// Pages that record what reaches them; without a meta-object of their own
// they pass for the page class they derive from.
struct RecordingGallery : QVGalleryViewController
{
    QList<quint64> actions;
    void doAction(quint64 code) override { actions.append(code); }
};

struct RecordingFiles : QVFilesViewController
{
    QStringList actions;
    void addNewFolderAction(QObject*) override { actions.append(QStringLiteral("add folder")); }
    void deleteAction(QObject*) override { actions.append(QStringLiteral("delete")); }
};

TEST_F(actionsActionSplitTest, aPressReachesTheAreasPageOnlyWhileItIsShown)
{
    const auto gallery = OBLViewController::make<RecordingGallery>();
    media->setCenterVC(gallery);
    // This computer's gallery.
    show(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil"));
    split()->downAction(split()->actionListVC()->buttonForCode(Split::ActionDelete));
    EXPECT_EQ(gallery->actions, QList<quint64>{0});
    media->setCenterVC(OBLViewController::make<QVMusicViewController>());
    split()->downAction(split()->actionListVC()->buttonForCode(Split::ActionDelete));
    EXPECT_EQ(gallery->actions, QList<quint64>{0}) << "another page hears nothing";

    const auto files = OBLViewController::make<RecordingFiles>();
    OBLSingleton<QVFilesViewController>::replace(files);
    media->setCenterVC(files);
    connectPhone(false);
    ASSERT_TRUE(show(QStringLiteral("QVVP_L0,8,nil,QVVP_L1,16384,nil")));
    QVCheckButn* addFolder = split()->actionListVC()->buttonForCode(Split::ActionAddFolder);
    QVCheckButn* remove = split()->actionListVC()->buttonForCode(Split::ActionDelete);
    // The page enables New Folder for the usable phone as it shows: the
    // button follows its flag both ways.
    files->setIsAddNewFolderEnable(false);
    ASSERT_TRUE(spinUntil([&] { return !addFolder->isEnabled(); }));
    files->setIsAddNewFolderEnable(true);
    ASSERT_TRUE(spinUntil([&] { return addFolder->isEnabled(); }));
    EXPECT_FALSE(remove->isEnabled()) << "each button follows its own flag";
    split()->downAction(addFolder);
    split()->downAction(remove);
    EXPECT_EQ(files->actions, (QStringList{QStringLiteral("add folder"), QStringLiteral("delete")}));
}

TEST_F(actionsActionSplitTest, aVanishingPhoneTakesTheSendButtonOffALibraryVideo)
{
    connectPhone(false);
    ASSERT_TRUE(show(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,3,nil,1024,V")));
    ASSERT_EQ(codes(), QList<int>{2});
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    split()->notifyDeviceVanished(OBLNotification::make(QStringLiteral("vanished"), 0));
    EXPECT_TRUE(codes().isEmpty());
    EXPECT_EQ(split()->rightOrBottomVCOffset(), 0);
}

} // namespace
