// The document settings page on a folder of the computer, the phone's real
// sync database behind it: documents recorded, removals, folders refused.
#include "FilesEngineTestSupport.h"
#include "OBLLocalization.h"

#include "OBLViewController.h"
#include "PCGenerallyButton.h"
#include "PCDeviceSyncDatabase.h"
#include "QVFilesSettingsViewController.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QStringListModel>
#include <QTemporaryDir>

using namespace filesengine;

namespace {

class filesEngineDocumentSettings : public FilesEngineTest
{
protected:
    void SetUp() override
    {
        FilesEngineTest::SetUp();
        for (const char* name : {"docs/a.txt", "docs/b.PDF", "docs/c.jpg", "docs/work/d.docx", "John's docs/e.txt"})
            write(QString::fromUtf8(name));
        page = OBLViewController::make<QVFilesSettingsViewController>();
        page->view();
        ASSERT_TRUE(pumpUntil([&] { return page->addButon()->isEnabled(); }));
    }
    void TearDown() override
    {
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        OBLMainThread::runPending();
        page.reset();
        FilesEngineTest::TearDown();
    }

    void write(const QString& relative)
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text");
    }
    // Adds the folder through the chooser and waits for its task.
    void add(const QString& path)
    {
        presenter->answerPanel(QVFilesSettingsViewController::addFolderPanelKey, {path});
        page->addWatchFolder();
        waitForTask();
    }
    void waitForTask()
    {
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        // The task's last hops to the page.
        OBLMainThread::runPending();
        QTest::qWait(0);
        OBLMainThread::runPending();
    }
    // path -> state of every document row.
    QMap<QString, int> documentRows() const
    {
        QMap<QString, int> rows;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto found = db.executeQuery(QStringLiteral("SELECT localFilePath, localFileState FROM deviceDocumentFile"));
            while (found && found->next())
                rows.insert(found->stringForColumn(QStringLiteral("localFilePath")),
                            found->intForColumn(QStringLiteral("localFileState")));
        });
        return rows;
    }
    QStringList documentFolders() const
    {
        QStringList paths;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto found = db.executeQuery(QStringLiteral("SELECT documentPath FROM deviceDocument"));
            while (found && found->next())
                paths.append(found->stringForColumn(QStringLiteral("documentPath")));
        });
        return paths;
    }
    QStringList boxKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests()) {
            if (request.kind == OBLScriptedPresenter::Request::Kind::MessageBox)
                keys.append(request.key);
        }
        return keys;
    }

    QTemporaryDir folder;
    std::shared_ptr<QVFilesSettingsViewController> page;
};

} // namespace

// Paths as on disk: the folder and its documents keep their case (a
// lower-cased path names no file on this computer, so nothing would sync).
TEST_F(filesEngineDocumentSettings, aFolderRecordsItsDocumentsAndItsRemovalMarksThemGone)
{
    const QString docs = folder.filePath(QStringLiteral("docs"));
    add(docs);
    EXPECT_EQ(page->folders(), QStringList{docs});
    EXPECT_EQ(documentFolders(), QStringList{docs});
    const QString a = folder.filePath(QStringLiteral("docs/a.txt"));
    const QString b = folder.filePath(QStringLiteral("docs/b.PDF"));
    const QString d = folder.filePath(QStringLiteral("docs/work/d.docx"));
    for (const QString& path : {a, b, d})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(documentRows(), (QMap<QString, int>{{a, 1}, {b, 1}, {d, 1}}));

    page->loadIndexedFolders();
    page->watchedCollectionView()->selectionModel()->select(page->documentArrayController()->index(0),
                                                            QItemSelectionModel::ClearAndSelect);
    // The button names its action; the words under way are the busy message's.
    EXPECT_EQ(page->removeButn()->text(), OBLLocalization::localizedString(QStringLiteral("SETTING_LIBRARY_REMOVE")));
    EXPECT_NE(page->removeButn()->text(), OBLLocalization::localizedString(QStringLiteral("SETTING_LIBRARY_REM")));
    page->removeWatchFolder();
    // The list changes before the task runs: the folder queued is removed.
    page->documentArrayController()->setStringList({QStringLiteral("/elsewhere")});
    waitForTask();
    EXPECT_TRUE(documentFolders().isEmpty());
    EXPECT_EQ(documentRows(), (QMap<QString, int>{{a, 0}, {b, 0}, {d, 0}}));
    EXPECT_TRUE(page->folders().isEmpty());
}

TEST_F(filesEngineDocumentSettings, aFolderBelowOrAboveAListedOneIsRefusedAndAQuoteIsStoredAsItIs)
{
    add(folder.filePath(QStringLiteral("docs/work")));
    presenter->answer(QStringLiteral("ADDSAMEFOLDER_INFO"), 1);
    for (const char* overlapping : {"docs/work", "DOCS/Work", "docs/work/sub", "docs"}) {
        presenter->answerPanel(QVFilesSettingsViewController::addFolderPanelKey,
                               {folder.filePath(QString::fromLatin1(overlapping))});
        page->addWatchFolder();
    }
    EXPECT_EQ(boxKeys().count(QStringLiteral("ADDSAMEFOLDER_INFO")), 4);
    EXPECT_EQ(documentFolders().size(), 1);

    // Not a sub-folder by its name's prefix alone.
    const QString john = folder.filePath(QStringLiteral("John's docs"));
    add(john);
    add(folder.filePath(QStringLiteral("docs/wor")));
    EXPECT_EQ(boxKeys().count(QStringLiteral("ADDSAMEFOLDER_INFO")), 4);
    EXPECT_TRUE(documentFolders().contains(john));
    EXPECT_EQ(documentRows().value(folder.filePath(QStringLiteral("John's docs/e.txt")), -1), 1);
}

// A folder stored by an earlier version (its path lower-cased beside the
// path as chosen) is listed, watched and removed by the path as chosen.
TEST_F(filesEngineDocumentSettings, aFolderStoredLowerCasedIsListedAndRemovedByThePathAsChosen)
{
    const QString docs = folder.filePath(QStringLiteral("docs"));
    const QString mixed = docs + QStringLiteral("/Work");
    QDir().rename(docs + QStringLiteral("/work"), mixed);
    database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        db.executeUpdate(QStringLiteral("INSERT INTO deviceDocument (id,documentName,documentPath) VALUES(?,?,?)"),
                         {QStringLiteral("OLD-ROW"), mixed, mixed.toLower()});
    });
    page->loadIndexedFolders();
    EXPECT_EQ(page->documentArrayController()->stringList(), QStringList{mixed});
    EXPECT_EQ(database->documentFolderID(mixed), QStringLiteral("OLD-ROW"));
    EXPECT_EQ(database->documentFolderID(mixed.toUpper()), QStringLiteral("OLD-ROW"));
    page->watchedCollectionView()->selectionModel()->select(page->documentArrayController()->index(0),
                                                            QItemSelectionModel::ClearAndSelect);
    page->removeWatchFolder();
    waitForTask();
    EXPECT_TRUE(documentFolders().isEmpty());
}
