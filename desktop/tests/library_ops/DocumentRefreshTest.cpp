// The document refresh over two phones' sync databases, and the search
// thread it waits for.
#include "LibraryScanTestSupport.h"
#include "OBLOperationQueue.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLibraryFolder.h"
#include "PCMediaOperation.h"
#include "PCMediaQuery.h"
#include "PCRefreshDocumentsTask.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct DocumentRow
{
    QString parentID;
    QString path;
    QString devicePath;
    double deviceDate = -1;
    int state = -1;
};

QList<DocumentRow> documentRows(const PCDeviceSyncDatabasePtr& db)
{
    QList<DocumentRow> rows;
    auto found = db->executeQuery(QStringLiteral(
        "SELECT parentID,localFilePath,deviceFilePath,deviceModificationDate,localFileState FROM deviceDocumentFile "
        "ORDER BY localFilePath"));
    while (found && found->next())
        rows.append({found->stringForColumnIndex(0), found->stringForColumnIndex(1), found->stringForColumnIndex(2),
                     found->doubleForColumnIndex(3), found->intForColumnIndex(4)});
    return rows;
}

void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

void runDocumentTask(const PCLibraryFolderList& folders)
{
    OBLOperationQueue queue(QStringLiteral("document refresh test"));
    queue.addOperation(std::make_shared<PCRefreshDocumentsTask>(folders));
    queue.waitUntilAllOperationsAreFinished();
}

} // namespace

class libraryOpsDocuments : public LibraryScanTest
{
};

TEST_F(libraryOpsDocuments, refreshRecordsNewMarksGoneAndKeepsFoldersApart)
{
    const QString docs = homePath() + QStringLiteral("/Docs");
    const QString docs2 = homePath() + QStringLiteral("/Docs2");
    for (const char* name : {"/Docs/report.PDF", "/Docs/photo.jpg", "/Docs/.secret.txt", "/Docs2/other.txt"})
        writeFile(homePath() + QLatin1String(name));
    const auto manager = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr();
    const PCDeviceSyncDatabasePtr phones[] = {manager->openDeviceDB(QStringLiteral("PHONE-A")),
                                              manager->openDeviceDB(QStringLiteral("PHONE-B"))};
    const QString gone = docs + QStringLiteral("/gone.txt");
    for (const auto& phone : phones) {
        ASSERT_TRUE(phone && phone->isOpen());
        // Docs is synchronised by both phones, Docs2 by none.
        ASSERT_TRUE(phone->executeUpdate(
            QStringLiteral("INSERT INTO deviceDocument (id,documentName,documentPath) VALUES (?,?,?)"),
            {QStringLiteral("folder-") + phone->deviceUUID(), docs, docs.toLower()}));
        ASSERT_TRUE(phone->executeUpdate(
            QStringLiteral("INSERT INTO deviceDocumentFile (id,parentID,localFilePath,localModificationDate,"
                           "deviceFilePath,deviceModificationDate,localFileState) VALUES (?,?,?,?,?,?,?)"),
            {QStringLiteral("gone-") + phone->deviceUUID(), QStringLiteral("folder-") + phone->deviceUUID(), gone,
             5.0, QStringLiteral("/sdcard/gone.txt"), 7.0, 1}));
    }
    const PCLibraryFolderList folders{std::make_shared<PCLibraryFolder>(docs, PCLibraryFolder::folderTypeDocuments)};

    // Twice: the second run finds the record of the first and adds nothing.
    for (int run = 0; run < 2; ++run) {
        runDocumentTask(folders);
        for (const auto& phone : phones) {
            const QList<DocumentRow> rows = documentRows(phone);
            ASSERT_EQ(rows.size(), 2) << "run " << run;
            EXPECT_EQ(rows[0].path, gone);
            EXPECT_EQ(rows[0].state, 0);
            EXPECT_EQ(rows[0].devicePath, QStringLiteral("/sdcard/gone.txt"));
            // The path as on disk, so that the phone side can open it.
            EXPECT_EQ(rows[1].path, docs + QStringLiteral("/report.PDF"));
            EXPECT_EQ(rows[1].parentID, QStringLiteral("folder-") + phone->deviceUUID());
            EXPECT_EQ(rows[1].devicePath, QString());
            EXPECT_EQ(rows[1].deviceDate, 0);
            EXPECT_EQ(rows[1].state, 1);
        }
    }
}

TEST_F(libraryOpsDocuments, folderHoldsOnlyFilesBelowItsOwnPath)
{
    // A folder named like a deeper folder elsewhere ("/Docs/" occurs in the
    // file's path) does not hold the file.
    const QString outer = homePath() + QStringLiteral("/Docs");
    const QString inner = homePath() + QStringLiteral("/mirror") + outer;
    writeFile(inner + QStringLiteral("/x.txt"));
    const auto phone = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("PHONE-A"));
    ASSERT_TRUE(phone->executeUpdate(
        QStringLiteral("INSERT INTO deviceDocument (id,documentName,documentPath) VALUES (?,?,?)"),
        {QStringLiteral("outer"), outer, outer.toLower()}));
    runDocumentTask({std::make_shared<PCLibraryFolder>(inner, PCLibraryFolder::folderTypeDocuments)});
    EXPECT_TRUE(documentRows(phone).isEmpty());
}

TEST_F(libraryOpsDocuments, searchSortsDocumentsByNameAndStops)
{
    const QString folder = homePath() + QStringLiteral("/Search");
    for (const char* name : {"/c.jpg", "/b.TXT", "/a.pdf", "/sub/.hidden/d.doc"})
        writeFile(folder + QLatin1String(name));
    const PCLibraryFolderList folders{std::make_shared<PCLibraryFolder>(folder, PCLibraryFolder::folderTypeDocuments)};

    PCMediaQuery query;
    query.setSearchScopes({folder});
    query.setPredicate(PCMediaOperation::getFolderSearchPredicate(folders));
    std::atomic<int> finished{0};
    query.setGatheringFinished([&finished](PCMediaQuery& done) {
        ++finished;
        done.stopQuery();
    });
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(query.startQuery());
        while (!query.isStopped())
            query.waitForStop(std::chrono::milliseconds(5));
        QStringList names;
        QList<bool> invisible;
        for (const auto& result : query.results()) {
            names.append(result.name);
            invisible.append(result.invisible);
        }
        EXPECT_EQ(names, (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.TXT"), QStringLiteral("d.doc")}));
        EXPECT_EQ(invisible, (QList<bool>{false, false, true}));
    }
    EXPECT_EQ(finished.load(), 2);

    // Stopped before its walk: it still ends, its handler still runs.
    query.stopQuery();
    ASSERT_TRUE(query.startQuery());
    query.stopQuery();
    while (!query.isStopped())
        query.waitForStop(std::chrono::milliseconds(5));
    EXPECT_EQ(finished.load(), 3);
    EXPECT_LE(query.resultCount(), 3);
}

TEST_F(libraryOpsDocuments, searchPredicateFollowsFolderTypes)
{
    const auto of = [](qint64 type) {
        const auto set = PCMediaOperation::getFolderSearchPredicate(
            {std::make_shared<PCLibraryFolder>(QStringLiteral("/x"), type)});
        return QStringList(set.extensions.cbegin(), set.extensions.cend());
    };
    const auto has = [&](qint64 type, const char* extension) { return of(type).contains(QLatin1String(extension)); };
    EXPECT_TRUE(has(6, "mp3") && has(6, "jpg") && has(6, "mp4"));
    EXPECT_TRUE(has(4, "m4a") && !has(4, "jpg"));
    EXPECT_TRUE(has(2, "gif") && has(2, "3g2") && !has(2, "wav"));
    EXPECT_TRUE(has(8, "docx") && !has(8, "mp3"));
    EXPECT_TRUE(of(256).isEmpty());
}
