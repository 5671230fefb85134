// The manage window's removal: exactly the chosen backups' folders go, the
// strip opens before the first and counts each, a folder that cannot be
// deleted stays listed and is named in one box; the end notifications of
// a run give the page's buttons back, and only the end of a backup or
// restore gives back the import it paused.
#include "TransferTestSupport.h"

#include "BARRecords.h"
#include "HubrixNotifications.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLUserDefaults.h"
#include "PCProgressBarWindowController.h"

#include <QFile>
#include <QTableWidget>

using namespace transfertest;

namespace {

class TransferManageWindow : public TransferPageTest
{
protected:
    // A backup record on disk, as the engine writes one.
    void writeBackup(const QString& uuid, const QString& model)
    {
        auto backedUp = std::make_shared<FolderDevice>();
        backedUp->setIdentity(uuid, model, model);
        BARRecords records;
        ASSERT_TRUE(records.saveDeviceInfo(backedUp, false, false));
    }
};

} // namespace

TEST_F(TransferManageWindow, removingTwoOfThreeDeletesExactlyThoseAndNamesTheOneThatStayed)
{
    connectFolderPhone();
    for (const auto& [uuid, model] : {std::pair{QStringLiteral("AAA"), QStringLiteral("Alpha")},
                                      std::pair{QStringLiteral("BBB"), QStringLiteral("Beta")},
                                      std::pair{QStringLiteral("CCC"), QStringLiteral("Gamma")}})
        writeBackup(uuid, model);
    // Beta's folder is a link the engine will not delete through.
    const QString beta = SyncDirectory::syncUUIDDirectory(QStringLiteral("BBB"));
    const QString elsewhere = QDir(homePath()).filePath(QStringLiteral("kept-beta"));
    ASSERT_TRUE(QDir().rename(beta, elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, beta));
    makePage();

    QStringList notices;
    QList<QVariantMap> updates;
    const auto center = OBLNotificationCenter::defaultCenter();
    QList<quint64> observers;
    for (const char* name : {PC_NOTIFICATION_PROGRESSBAR_STARTED, PC_NOTIFICATION_PROGRESSBAR_UPDATE,
                             PC_NOTIFICATION_PROGRESSBAR_FINISHED}) {
        observers << center->addObserver(QString::fromLatin1(name), [&, name](const OBLNotification& notice) {
            notices << QString::fromLatin1(name);
            if (const auto* map = std::any_cast<QVariantMap>(&notice.object()); map && name == PC_NOTIFICATION_PROGRESSBAR_UPDATE)
                updates << *map;
        });
    }
    presenter->answer(QStringLiteral("Backup_Remove_Backup_File_Title"), 1);
    presenter->answer(QStringLiteral("Backup_Remove_Failed_Body"), 1);
    presenter->answerWindow(QString::fromLatin1(PCBackupManageWindowController::nibName), [&](QDialog& window) {
        auto* table = child<QTableWidget>(window, "sheetTableView");
        table->clearSelection();
        table->setSelectionMode(QAbstractItemView::MultiSelection);
        for (int row = 0; row < table->rowCount(); ++row) {
            const QString name = table->item(row, 0)->text();
            if (name == QLatin1String("Alpha") || name == QLatin1String("Beta"))
                table->selectRow(row);
        }
        press(window, "removeButn");
        return 1;
    });
    page->dlDoManageWindowAction();
    PCBackupManageWindowController* manage = page->backupManagrWindowController();
    ASSERT_TRUE(manage);
    ASSERT_TRUE(pumpUntil([&] { return notices.contains(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED)); }));
    settle();
    for (const quint64 observer : observers)
        center->removeObserver(observer);

    EXPECT_FALSE(QFileInfo::exists(SyncDirectory::syncUUIDDirectory(QStringLiteral("AAA"))));
    EXPECT_TRUE(QFileInfo::exists(beta));
    EXPECT_TRUE(QFileInfo::exists(SyncDirectory::syncUUIDDirectory(QStringLiteral("CCC"))));
    QStringList listed;
    for (const DeviceInfo& backup : manage->infoArray())
        listed << backup.deviceUUID();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("BBB"), QStringLiteral("CCC")}));
    // The strip opened first and counted each folder of the two.
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.first(), QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_STARTED));
    QList<int> counted;
    for (const QVariantMap& update : updates) {
        EXPECT_EQ(update.value(QStringLiteral("TotalCount")).toInt(), 2);
        counted << update.value(QStringLiteral("CurrentIndex")).toInt();
    }
    EXPECT_EQ(counted, (QList<int>{0, 1, 2}));
    // One box names what stayed.
    int boxes = 0;
    for (const auto& request : presenter->requests()) {
        if (request.key != QLatin1String("Backup_Remove_Failed_Body"))
            continue;
        ++boxes;
        EXPECT_TRUE(request.text.contains(QStringLiteral("Beta"))) << qPrintable(request.text);
        EXPECT_FALSE(request.text.contains(QStringLiteral("Alpha"))) << qPrintable(request.text);
    }
    EXPECT_EQ(boxes, 1);
}

TEST_F(TransferManageWindow, theStripsStopEndsTheRemovalBeforeTheNextFolder)
{
    connectFolderPhone();
    writeBackup(QStringLiteral("AAA"), QStringLiteral("Alpha"));
    writeBackup(QStringLiteral("BBB"), QStringLiteral("Beta"));
    makePage();
    auto window = std::make_unique<PCBackupManageWindowController>();
    // Stop asked (from the strip's queue) before the worker reaches a folder.
    window->stopProgress();
    presenter->answer(QStringLiteral("Backup_Remove_Backup_File_Title"), 1);
    presenter->answerWindow(QString::fromLatin1(PCBackupManageWindowController::nibName), [&](QDialog& shown) {
        child<QTableWidget>(shown, "sheetTableView")->selectAll();
        press(shown, "removeButn");
        return 1;
    });
    window->runModal();
    settle();
    window->waitForRemoval();
    settle();
    // A stop asked before the run does not hold over into it.
    EXPECT_FALSE(record(QStringLiteral("AAA")));
    EXPECT_FALSE(record(QStringLiteral("BBB")));

    writeBackup(QStringLiteral("AAA"), QStringLiteral("Alpha"));
    writeBackup(QStringLiteral("BBB"), QStringLiteral("Beta"));
    const auto center = OBLNotificationCenter::defaultCenter();
    // The strip's Stop arrives as the strip opens: no folder goes.
    const quint64 observer = center->addObserver(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_STARTED),
                                                 [&](const OBLNotification& notice) {
                                                     const auto* map = std::any_cast<QVariantMap>(&notice.object());
                                                     ASSERT_TRUE(map);
                                                     const auto stop = map->value(QStringLiteral("delegate"))
                                                                           .value<std::shared_ptr<PCProgressWindowControllerDeleagte>>();
                                                     ASSERT_TRUE(stop);
                                                     std::thread([stop] { stop->stopProgress(nullptr); }).join();
                                                 });
    window->runModal();
    settle();
    window->waitForRemoval();
    settle();
    center->removeObserver(observer);
    EXPECT_TRUE(record(QStringLiteral("AAA")));
    EXPECT_TRUE(record(QStringLiteral("BBB")));
    EXPECT_EQ(window->infoArray().size(), 2);
}

TEST_F(TransferManageWindow, onlyTheEndOfABackupGivesBackThePausedImport)
{
    connectFolderPhone();
    makePage();
    OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), localized("Refresh_Library"));
    ASSERT_TRUE(page->runningImport());
    page->stopImport();
    EXPECT_EQ(monitorStops(PCMediaMonitor::ImportingTask), 1);
    EXPECT_EQ(monitorStops(PCMediaMonitor::LibraryTask), 1);
    page->enableBackupButn(false);

    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED));
    settle();
    EXPECT_TRUE(page->backupButn()->isEnabled());
    EXPECT_EQ(monitorStops(PCMediaMonitor::LibraryTask), 1);
    EXPECT_EQ(operations->refreshes.load(), 0);

    // From another thread, as a run's end may come; twice, refreshed once.
    std::thread([center] {
        center->post(QString::fromLatin1(PC_NOTIFICATION_BACKUP_FINISHED));
        center->post(QString::fromLatin1(PC_NOTIFICATION_BACKUP_FAILED));
    }).join();
    settle();
    EXPECT_EQ(monitorStops(PCMediaMonitor::ImportingTask), 0);
    EXPECT_EQ(monitorStops(PCMediaMonitor::LibraryTask), 0);
    EXPECT_EQ(operations->refreshes.load(), 1);
    EXPECT_FALSE(page->importStopped());
}
