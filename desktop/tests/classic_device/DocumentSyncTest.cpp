// The document sync settings: a chosen folder and its documents recorded
// with their real paths, folders inside a watched one refused by whole
// names, a stopped import leaving the next one free to record, and the
// document switch following the folder list.
#include "DeviceTabTestSupport.h"
#include "OBLLocalization.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "PCDocumentSyncSettingViewController.h"
#include "PCVolumeInfo.h"
#include "QVBaseWindowController.h"
#include "VLResultSet.h"

#include <QFile>

using namespace devicetab;

namespace {

class classicDocumentSync : public DeviceTabTest
{
protected:
    void SetUp() override
    {
        DeviceTabTest::SetUp();
        PCVolumeInfo::setSources([] { return QByteArray("20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"); },
                                 [](const QString&) { return QHash<QString, QString>(); });
        presenter->answerWindow(QStringLiteral("PCProgressWindowController"), [](QDialog&) { return 0; });
        imported = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_DOCUMENTIMPORTED), [this](const OBLNotification&) { ++imports; });
        connectPhone(8 * GiB, 4 * GiB);
        page = OBLViewController::make<PCDocumentSyncSettingViewController>();
        page->activate();
    }
    void TearDown() override
    {
        page->deactivate();
        page.reset();
        OBLNotificationCenter::defaultCenter()->removeObserver(imported);
        PCVolumeInfo::setSources({}, {});
        DeviceTabTest::TearDown();
    }
    QString makeFolder(const QString& relative, const QStringList& files = {}) const
    {
        const QString folder = QDir(home.path()).filePath(relative);
        QDir().mkpath(folder);
        for (const QString& name : files) {
            QFile file(folder + u'/' + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("words");
        }
        return folder;
    }
    // Adds the folder as the panel would and waits for its import's end.
    void add(const QString& folder)
    {
        const int before = imports;
        presenter->answerPanel(QString::fromLatin1(PCDocumentSyncSettingViewController::addFolderPanelKey), {folder});
        page->addWatchFolder();
        if (page->isImporting())
            settleUntil([&] { return imports > before; });
    }
    QStringList recordedFiles(int state = 1) const
    {
        QStringList paths;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto rows = db.executeQuery(
                QStringLiteral("SELECT localFilePath FROM deviceDocumentFile WHERE localFileState = ?"), {state});
            while (rows && rows->next())
                paths.append(rows->stringForColumn(QStringLiteral("localFilePath")));
        });
        paths.sort();
        return paths;
    }
    QStringList watchedFolders() const
    {
        QStringList paths;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto rows = db.executeQuery(QStringLiteral("SELECT documentPath FROM deviceDocument"));
            while (rows && rows->next())
                paths.append(rows->stringForColumn(QStringLiteral("documentPath")));
        });
        paths.sort();
        return paths;
    }

    std::shared_ptr<PCDocumentSyncSettingViewController> page;
    OBLNotificationCenter::ObserverId imported{};
    int imports = 0;
};

TEST_F(classicDocumentSync, aFolderRecordsItsDocumentsWithTheirRealPaths)
{
    const QString folder =
        makeFolder(QStringLiteral("Docs"), {"a.txt", "b.PDF", "c.jpg", ".d.doc", "e.rtf"});
    PCDeviceMediaSyncOption off = row(*phone, 5)->syncOption();
    off.setSyncON(0);
    row(*phone, 5)->setSyncOption(off);
    const int modalBefore = QVBaseWindowController::openModalWindowCount();
    add(folder);
    EXPECT_FALSE(page->isImporting());
    EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), modalBefore);
    EXPECT_EQ(recordedFiles(), (QStringList{folder + QStringLiteral("/a.txt"), folder + QStringLiteral("/b.PDF")}));
    EXPECT_EQ(watchedFolders(), QStringList{folder});
    EXPECT_EQ(page->documentArrayController()->stringList(), QStringList{folder});
    EXPECT_EQ(imports, 1);
    // The save after the import turns the switch on: a folder is listed.
    EXPECT_EQ(storedOption(5).syncON(), 1);
}

TEST_F(classicDocumentSync, aFolderInsideAWatchedOneIsRefusedByWholeNames)
{
    const QString watched = makeFolder(QStringLiteral("a/b"));
    add(watched);
    struct Case
    {
        const char* relative;
        bool refused;
    };
    const QString same = text("ADDSAMEFOLDER_INFO");
    presenter->answer(same, 1);
    for (const Case& c : {Case{"x/a/b/c", false}, Case{"a/bc", false}, Case{"a/b/c", true}, Case{"A/B", true},
                          Case{"a/b/", true}, Case{"a", false}}) {
        const qsizetype boxesBefore = boxKeys().size();
        const qsizetype foldersBefore = watchedFolders().size();
        add(makeFolder(QString::fromLatin1(c.relative)));
        EXPECT_EQ(boxKeys().size() - boxesBefore, c.refused ? 1 : 0) << c.relative;
        EXPECT_EQ(watchedFolders().size() - foldersBefore, c.refused ? 0 : 1) << c.relative;
    }
}

TEST_F(classicDocumentSync, aStoppedImportLeavesTheNextOneFreeToRecord)
{
    const QString first = makeFolder(QStringLiteral("First"), {"one.txt"});
    const QString second = makeFolder(QStringLiteral("Second"), {"two.docx"});
    presenter->answerPanel(QString::fromLatin1(PCDocumentSyncSettingViewController::addFolderPanelKey), {first});
    page->addWatchFolder();
    // Leaving the page stops its import and closes its window.
    page->deactivate();
    EXPECT_FALSE(page->isImporting());
    settle();
    page->activate();
    add(second);
    EXPECT_TRUE(recordedFiles().contains(second + QStringLiteral("/two.docx")));
    EXPECT_FALSE(page->isImporting());
}

TEST_F(classicDocumentSync, removingAFolderMarksItsFilesAndTheSwitchFollowsTheList)
{
    const QString folder = makeFolder(QStringLiteral("Docs"), {"a.txt"});
    add(folder);
    ASSERT_EQ(page->documentArrayController()->rowCount(), 1);
    page->watchedCollectionView()->selectionModel()->select(page->documentArrayController()->index(0, 0),
                                                            QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(page->removeButn()->isEnabled());
    // The button names its action; the words under way are the busy message's.
    EXPECT_EQ(page->removeButn()->text(), OBLLocalization::localizedString(QStringLiteral("SETTING_LIBRARY_REMOVE")));
    EXPECT_NE(page->removeButn()->text(), OBLLocalization::localizedString(QStringLiteral("SETTING_LIBRARY_REM")));
    page->removeWatchFolder();
    EXPECT_TRUE(watchedFolders().isEmpty());
    EXPECT_TRUE(recordedFiles().isEmpty());
    EXPECT_EQ(recordedFiles(0), QStringList{folder + QStringLiteral("/a.txt")});
    EXPECT_EQ(storedOption(5).syncON(), 0);
    EXPECT_TRUE(page->syncDeviceStatuschange());
    // The next save turns it on again.
    page->sync();
    EXPECT_EQ(storedOption(5).syncON(), 1);
    EXPECT_FALSE(page->syncDeviceStatuschange());
}

TEST_F(classicDocumentSync, anEmptyFolderIsStillListed)
{
    const QString folder = makeFolder(QStringLiteral("Nothing"));
    add(folder);
    EXPECT_EQ(page->documentArrayController()->stringList(), QStringList{folder});
    EXPECT_TRUE(recordedFiles().isEmpty());
}

} // namespace
