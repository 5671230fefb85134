// The backup-management and restore windows over backup records in a
// temporary backup root: the empty state, which rows Edit works for, the
// removal of exactly the chosen backups on the window's own thread, and the
// root's move through the task queue ending in the new "BackupPath".
#include "BackupDefaults.h"
#include "DeviceInfo.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "PropertyList.h"
#include "QVBackupManageViewController.h"
#include "QVRestoreViewController.h"
#include "SyncDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class RecordingPage : public QVBackupManageViewControllerDeleagte, public QVRestoreViewControllerDeleagte
{
public:
    void editBackupFiles(QVBackupManageViewController&, const QVariantMap& dataInfo) override { edits.append(dataInfo); }
    void startRemoveBackupFiles(QVBackupManageViewController&) override { ++removalsStarted; }
    void stopRemoveBackupFiles(QVBackupManageViewController&) override {}
    void startRestore(QVRestoreViewController&, const QVariantMap& dataInfo) override { restores.append(dataInfo); }
    void shouleStopImport(QVRestoreViewController&) override {}
    QList<QVariantMap> edits;
    QList<QVariantMap> restores;
    int removalsStarted = 0;
};

template<class Done>
bool pumpUntil(Done done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        OBLMainThread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

class BackupManageWindow : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        root = QDir(homePath()).filePath(QStringLiteral("old/OBLBackup"));
        BackupDefaults::setObject(SyncDirectory::backupPathKey, root);
    }
    void TearDown() override
    {
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        pumpUntil([] { return true; });
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        OBLHomeTest::TearDown();
    }

    void addBackup(const QString& uuid, double time, bool isProtected = false)
    {
        ASSERT_TRUE(QDir().mkpath(QDir(root).filePath(uuid)));
        ASSERT_TRUE(PropertyList::write(QDir(root).filePath(uuid + QLatin1Char('/') + DeviceInfo::fileName),
                                        QVariantMap{{QStringLiteral("deviceUUID"), uuid},
                                                    {QStringLiteral("laseBackupTimeInterval"), time},
                                                    {QStringLiteral("passwordProtected"), isProtected}}));
    }

    std::shared_ptr<QVBackupManageViewController> openManage()
    {
        auto window = std::make_shared<QVBackupManageViewController>();
        window->setBackupManageDelegate(&page);
        window->view();
        return window;
    }

    template<class T>
    static T* child(OBLViewController& window, const char* name)
    {
        return window.view()->findChild<T*>(QString::fromLatin1(name));
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    RecordingPage page;
    QString root;
};

TEST_F(BackupManageWindow, withoutBackupsNothingCanBeRemovedEditedOrRestored)
{
    const auto manage = openManage();
    EXPECT_FALSE(child<QLabel>(*manage, "lblNone")->isHidden());
    EXPECT_FALSE(child<QPushButton>(*manage, "removeButn")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*manage, "editButn")->isEnabled());
    QVRestoreViewController restore;
    EXPECT_FALSE(restore.view()->findChild<QPushButton*>(QStringLiteral("restoreButn"))->isEnabled());
}

TEST_F(BackupManageWindow, editWorksOnlyForTheConnectedPhonesBackup)
{
    addBackup(QStringLiteral("MINE"), 200, true);
    addBackup(QStringLiteral("OTHER"), 100);
    const auto phone = std::make_shared<PCSyncDevice>(nullptr);
    phone->setDeviceUUID(QStringLiteral("MINE"));
    phone->setDeviceState(3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});

    const auto manage = openManage();
    auto* table = child<QTableWidget>(*manage, "sheetTableView");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_TRUE(child<QPushButton>(*manage, "editButn")->isEnabled()); // the newer, the phone's, is first
    manage->dlDoEditAction();
    ASSERT_EQ(page.edits.size(), 1);
    EXPECT_EQ(page.edits.first().value(QStringLiteral("DeviceUUID")).toString(), QStringLiteral("MINE"));
    EXPECT_TRUE(page.edits.first().value(QStringLiteral("Require")).toBool());
    EXPECT_FALSE(page.edits.first().contains(QStringLiteral("Password")));
    table->selectRow(1);
    EXPECT_FALSE(child<QPushButton>(*manage, "editButn")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*manage, "removeButn")->isEnabled());
}

TEST_F(BackupManageWindow, removingTwoOfThreeDeletesExactlyThoseFolders)
{
    addBackup(QStringLiteral("B1"), 300);
    addBackup(QStringLiteral("B2"), 200);
    addBackup(QStringLiteral("B3"), 100);
    const auto manage = openManage();
    auto* table = child<QTableWidget>(*manage, "sheetTableView");
    table->clearSelection();
    table->selectionModel()->select(table->model()->index(0, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->selectionModel()->select(table->model()->index(2, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    presenter->answer(QStringLiteral("Backup_Remove_Backup_File_Title"), 1);
    manage->dlDoRemoveAction();
    EXPECT_EQ(page.removalsStarted, 1);
    ASSERT_TRUE(pumpUntil([&] { return manage->infoArray().size() == 1; }));

    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("B2")});
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(manage->infoArray().first().deviceUUID(), QStringLiteral("B2"));
}

TEST_F(BackupManageWindow, aDeclinedRemovalRemovesNothing)
{
    addBackup(QStringLiteral("B1"), 300);
    const auto manage = openManage();
    presenter->answer(QStringLiteral("Backup_Remove_Backup_File_Title"), 0);
    manage->dlDoRemoveAction();
    EXPECT_EQ(page.removalsStarted, 0);
    EXPECT_TRUE(QFileInfo(QDir(root).filePath(QStringLiteral("B1"))).isDir());
}

TEST_F(BackupManageWindow, changingTheRootMovesItAndStoresTheNewBackupPath)
{
    addBackup(QStringLiteral("B1"), 300);
    addBackup(QStringLiteral("B2"), 200);
    const QString chosen = QDir(homePath()).filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    const QString newRoot = chosen + QStringLiteral("/OBLBackup");
    const auto manage = openManage();
    presenter->answerPanel(QStringLiteral("Change_path"), {chosen});
    manage->cahngeAction();
    EXPECT_FALSE(child<QPushButton>(*manage, "btnChange")->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return child<QPushButton>(*manage, "btnChange")->isEnabled(); }));

    EXPECT_EQ(OBLUserDefaults::objectForKey(SyncDirectory::backupPathKey).toString(), newRoot);
    EXPECT_EQ(child<QLabel>(*manage, "lblBackupPath")->text(), newRoot);
    EXPECT_TRUE(QFileInfo(newRoot + QStringLiteral("/B1/") + DeviceInfo::fileName).exists());
    EXPECT_FALSE(QFileInfo::exists(root));
}

TEST_F(BackupManageWindow, choosingTheCurrentRootOrItsParentStartsNoMove)
{
    addBackup(QStringLiteral("B1"), 300);
    const auto manage = openManage();
    for (const QString& chosen : {root, QFileInfo(root).path()}) {
        manage->openPanelDidEnd(chosen);
        EXPECT_TRUE(OBLTaskQueue::sharedOBLTaskQueue()->operations().empty());
        EXPECT_TRUE(child<QPushButton>(*manage, "btnChange")->isEnabled());
    }
}

TEST_F(BackupManageWindow, theRestoreWindowHandsTheChosenBackupOn)
{
    addBackup(QStringLiteral("B1"), 300, true);
    QVRestoreViewController restore;
    restore.setRestoreDelegate(&page);
    auto* button = restore.view()->findChild<QPushButton*>(QStringLiteral("restoreButn"));
    ASSERT_TRUE(button->isEnabled());
    restore.dlDoRestoreAction();
    ASSERT_EQ(page.restores.size(), 1);
    EXPECT_EQ(page.restores.first().value(QStringLiteral("DeviceUUID")).toString(), QStringLiteral("B1"));
    EXPECT_TRUE(page.restores.first().value(QStringLiteral("Require")).toBool());
    EXPECT_FALSE(page.restores.first().value(QStringLiteral("OverWrite")).toBool());
}
