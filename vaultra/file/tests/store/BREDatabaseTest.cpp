// backup.db on real SQLite files: the schema, the statements of each table,
// and the repair of the per-device form.
#include "BREDatabase.h"
#include "BREFile.h"
#include "FolderDevice.h"
#include "OBLTemporaryHome.h"
#include "SyncDirectory.h"
#include "VLResultSet.h"
#include "WSMMPFile.h"
#include "WSMSMediaFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QStringList dbTestColumn(BREDatabase& db, const QString& sql, const QString& column)
{
    QStringList values;
    const auto rows = db.executeQuery(sql);
    while (rows && rows->next())
        values << rows->stringForColumn(column);
    return values;
}

WSItemFile dbTestItem(const QString& path, quint64 size, quint64 type)
{
    WSItemFile item;
    item.setVolume(QStringLiteral("/storage/emulated/0"));
    item.setPath(path);
    item.setTargetPath(QStringLiteral("/b/File/files/") + QString::number(size));
    item.setName(path.mid(path.lastIndexOf(u'/') + 1));
    item.setSize(size);
    item.setAnchor(1700000000.5);
    item.setType(type);
    return item;
}

// The file's change counter (header bytes 24-27): one more for every
// transaction that wrote to it, each a commit with its flushes of the disk.
quint32 dbTestCommits(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(28);
    if (header.size() < 28)
        return 0;
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    return quint32(bytes[24]) << 24 | quint32(bytes[25]) << 16 | quint32(bytes[26]) << 8 | quint32(bytes[27]);
}

} // namespace

class vaultraFileDatabase : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_path = QDir(homePath()).filePath(QStringLiteral("backup.db"));
        m_db = BREDatabase::initWithPath(m_path);
        ASSERT_TRUE(m_db && m_db->isOpen());
    }
    void TearDown() override
    {
        m_db.reset();
        OBLHomeTest::TearDown();
    }

    QString m_path;
    std::unique_ptr<BREDatabase> m_db;
};

TEST_F(vaultraFileDatabase, newFileHoldsExactlyTheFiveTablesAndNoJournalMode)
{
    EXPECT_EQ(m_db->deviceUUID(), QStringLiteral("backup"));
    const QStringList sql = dbTestColumn(*m_db, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY rowid"),
                                         QStringLiteral("sql"));
    // AUTOINCREMENT adds SQLite's own sqlite_sequence, which has no text of ours.
    QStringList ours;
    for (const QString& text : sql) {
        if (!text.startsWith(QLatin1String("CREATE TABLE sqlite_sequence")))
            ours << text;
    }
    EXPECT_EQ(ours, (QStringList{BREDatabase::createVersionTableSQL, BREDatabase::createItemFileTableSQL,
                                 BREDatabase::createJobTableSQL, BREDatabase::createMediaTableSQL,
                                 BREDatabase::createMMPFileTableSQL}));
    EXPECT_TRUE(BREDatabase::createMediaTableSQL.contains(QLatin1String("'dispalyName'")));
    EXPECT_EQ(dbTestColumn(*m_db, QStringLiteral("PRAGMA journal_mode"), QStringLiteral("journal_mode")),
              QStringList{QStringLiteral("delete")});

    // Opening again creates nothing more.
    m_db.reset();
    m_db = BREDatabase::initWithPath(m_path);
    EXPECT_EQ(dbTestColumn(*m_db, QStringLiteral("SELECT sql FROM sqlite_master"), QStringLiteral("sql")).size(),
              sql.size());
}

TEST_F(vaultraFileDatabase, itemFilesAreFoundByPathWhateverItsCase)
{
    WSItemFile photo = dbTestItem(QStringLiteral("/storage/emulated/0/DCIM/Pic.JPG"), 1234, 1);
    ASSERT_TRUE(m_db->addItemFile(photo));
    EXPECT_GT(photo.fileId(), 0u);

    struct Case
    {
        const char* lookup;
        bool found;
    } cases[] = {
        {"/storage/emulated/0/DCIM/Pic.JPG", true},
        {"/STORAGE/EMULATED/0/dcim/pic.jpg", true},
        {"/storage/emulated/0/DCIM/Pic.JPG2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookup);
        const WSItemFilePtr row = m_db->getItemFile(QString::fromUtf8(c.lookup));
        ASSERT_EQ(bool(row), c.found);
        if (!row)
            continue;
        EXPECT_EQ(row->fileId(), photo.fileId());
        EXPECT_EQ(row->path(), photo.path());
        EXPECT_EQ(row->volume(), photo.volume());
        EXPECT_EQ(row->targetPath(), photo.targetPath());
        EXPECT_EQ(row->name(), photo.name());
        EXPECT_EQ(row->size(), 1234u);
        EXPECT_DOUBLE_EQ(row->anchor(), 1700000000.5);
        EXPECT_EQ(row->type(), 1u);
        EXPECT_FALSE(row->targetExisted() || row->sourceExisted() || row->synced());
    }

    photo.setSize(quint64(1) << 40);
    photo.setTargetPath(QStringLiteral("/b/File/files/NEW"));
    ASSERT_TRUE(m_db->modifyItemFile(photo));
    EXPECT_EQ(m_db->getItemFile(photo.path())->size(), quint64(1) << 40);
    EXPECT_EQ(m_db->getItemFile(photo.path())->targetPath(), QStringLiteral("/b/File/files/NEW"));
    ASSERT_TRUE(m_db->deleteItemFile(photo.fileId()));
    EXPECT_FALSE(m_db->getItemFile(photo.path()));
}

TEST_F(vaultraFileDatabase, itemFileListsByTypeAndConditionAsAValue)
{
    WSItemFile scanned = dbTestItem(QStringLiteral("/s/a.jpg"), 1, 1);
    WSItemFile event = dbTestItem(QStringLiteral("/s/b.jpg"), 2, 5);
    WSItemFile untyped = dbTestItem(QString(), 3, 0);
    for (WSItemFile* item : {&scanned, &event, &untyped})
        ASSERT_TRUE(m_db->addItemFile(*item));

    const auto paths = [](const QList<WSItemFilePtr>& items) {
        QStringList result;
        for (const WSItemFilePtr& item : items)
            result << item->path();
        return result;
    };
    struct Case
    {
        const char* name;
        QString condition;
        quint64 type;
        QStringList expected;
    } cases[] = {
        {"type 0 leaves out rows of type 0", QString(), 0, {QStringLiteral("/s/a.jpg"), QStringLiteral("/s/b.jpg")}},
        {"any other type keeps every row", QString(), 4, {QStringLiteral("/s/a.jpg"), QStringLiteral("/s/b.jpg"), QString()}},
        // Bound as one value: the text is never run as SQL, and a text
        // that does not begin with a number is false as a condition.
        {"a condition is a value", QStringLiteral("path != '' OR 1=1; DROP TABLE tDBItemFile"), 4, {}},
        {"a true value", QStringLiteral("1"), 4, {QStringLiteral("/s/a.jpg"), QStringLiteral("/s/b.jpg"), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paths(m_db->getItemFiles(c.condition, c.type)), c.expected);
    }
    EXPECT_EQ(m_db->getItemFiles().size(), 3);
    EXPECT_TRUE(m_db->tableExists(QStringLiteral("tDBItemFile")));
}

TEST_F(vaultraFileDatabase, modifyJobRewritesOnlyTheMarker)
{
    WSJob job;
    job.setJobId(QStringLiteral("UUID-1"));
    job.setJobDesc(QStringLiteral("nil"));
    job.setStatus(0);
    ASSERT_TRUE(m_db->addJob(job));
    EXPECT_GT(job.dbId(), 0u);

    job.setJobDesc(QStringLiteral("qzv"));
    job.setStatus(1);
    ASSERT_TRUE(m_db->modifyJob(job));
    const WSJobPtr stored = m_db->getJob(QStringLiteral("uuid-1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->dbId(), job.dbId());
    EXPECT_EQ(stored->jobId(), QStringLiteral("UUID-1"));
    EXPECT_EQ(stored->jobDesc(), QStringLiteral("qzv"));
    EXPECT_EQ(stored->status(), 0u);
    EXPECT_FALSE(m_db->getJob(QStringLiteral("UUID-2")));
    ASSERT_TRUE(m_db->deleteJob(job.dbId()));
    EXPECT_FALSE(m_db->getJob(QStringLiteral("UUID-1")));
}

TEST_F(vaultraFileDatabase, aFreshFileGetsItsTablesInOneCommitAndAWholeOneNone)
{
    EXPECT_EQ(dbTestCommits(m_path), 1u) << "the five tables";
    m_db.reset();
    m_db = BREDatabase::initWithPath(m_path);
    EXPECT_EQ(dbTestCommits(m_path), 1u) << "an open of a whole file";

    // A file with one table gone gets it back.
    ASSERT_TRUE(m_db->executeUpdate(QStringLiteral("DROP TABLE tDBMedia")));
    m_db.reset();
    m_db = BREDatabase::initWithPath(m_path);
    EXPECT_TRUE(m_db->tableExists(QStringLiteral("tDBMedia")));
    EXPECT_EQ(dbTestCommits(m_path), 3u);
}

TEST_F(vaultraFileDatabase, galleryRowsReplaceTheirIdOrPath)
{
    const auto mmp = [](qint64 id, const QString& path, const QString& album) {
        auto file = std::make_shared<WSMMPFile>();
        file->set_data(path);
        file->set_id(id);
        file->setC_album(album);
        file->setV_folder(QStringLiteral("vf"));
        file->setBitmap_1(15);
        return file;
    };
    ASSERT_TRUE(m_db->addMMPFile(*mmp(7, QStringLiteral("/s/a.jpg"), QStringLiteral("first"))));
    ASSERT_TRUE(m_db->addMMPFile(*mmp(8, QStringLiteral("/s/b.jpg"), QStringLiteral("other"))));
    ASSERT_TRUE(m_db->addMMPFile(*mmp(7, QStringLiteral("/s/c.jpg"), QStringLiteral("second"))));
    EXPECT_EQ(m_db->getMMPFiles().size(), 2);
    const std::shared_ptr<WSMMPFile> seven = m_db->getMMPFile(7);
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->_data(), QStringLiteral("/s/c.jpg"));
    EXPECT_EQ(seven->c_album(), QStringLiteral("second"));
    EXPECT_EQ(seven->v_folder(), QStringLiteral("vf"));
    EXPECT_EQ(seven->bitmap_1(), 15u);
    EXPECT_FALSE(m_db->getMMPFile(9));
    ASSERT_TRUE(m_db->deleteAllMMPFile());
    EXPECT_TRUE(m_db->getMMPFiles().isEmpty());

    const auto media = [](const QString& path, qint64 id) {
        auto file = std::make_shared<WSMSMediaFile>();
        file->set_data(path);
        file->set_display_name(QStringLiteral("a.jpg"));
        file->set_id(id);
        file->set_size(qint64(5) << 32);
        file->setDate_added(1600000000);
        file->setDate_modified(1600000001);
        file->setMedia_type(1);
        file->setMime_type(QStringLiteral("image/jpeg"));
        file->setParent(3);
        file->setTitle(QStringLiteral("a"));
        file->setV_folder(QStringLiteral("12"));
        file->setBitmap_1(0x1f30f);
        return file;
    };
    ASSERT_TRUE(m_db->addMedia(*media(QStringLiteral("/s/a.jpg"), 1)));
    ASSERT_TRUE(m_db->addMedia(*media(QStringLiteral("/s/b.jpg"), 2)));
    ASSERT_TRUE(m_db->addMedia(*media(QStringLiteral("/s/a.jpg"), 3)));
    EXPECT_EQ(m_db->getMediaFiles().size(), 2);
    const std::shared_ptr<WSMSMediaFile> a = m_db->getMedia(QStringLiteral("/s/a.jpg"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->_id(), 3);
    EXPECT_EQ(a->_display_name(), QStringLiteral("a.jpg"));
    EXPECT_EQ(a->_size(), qint64(5) << 32);
    EXPECT_EQ(a->date_added(), 1600000000);
    EXPECT_EQ(a->date_modified(), 1600000001);
    EXPECT_EQ(a->media_type(), 1);
    EXPECT_EQ(a->mime_type(), QStringLiteral("image/jpeg"));
    EXPECT_EQ(a->parent(), 3);
    EXPECT_EQ(a->title(), QStringLiteral("a"));
    EXPECT_EQ(a->v_folder(), QStringLiteral("12"));
    EXPECT_EQ(a->bitmap_1(), 0x1f30fu);
    EXPECT_FALSE(m_db->getMedia(QStringLiteral("/s/c.jpg")));
}

TEST_F(vaultraFileDatabase, versionRowIsAddedOnceByTheWorker)
{
    const auto versions = [] {
        auto db = BREDatabase::initWithPath(SyncDirectory::syncUUIDDirectory(QStringLiteral("PHONE-V"))
                                            + QStringLiteral("/File/backup.db"));
        return dbTestColumn(*db, QStringLiteral("SELECT verSN, verDesc FROM tDBVersion"), QStringLiteral("verSN"));
    };
    auto phone = std::make_shared<FolderDevice>();
    { BREFile worker(QStringLiteral("PHONE-V"), phone); }
    { BREFile worker(QStringLiteral("PHONE-V"), phone); }
    EXPECT_EQ(versions(), QStringList{QStringLiteral("0.1")});

    // Another version in the first row: the worker adds one more each time.
    auto db = BREDatabase::initWithPath(SyncDirectory::syncUUIDDirectory(QStringLiteral("PHONE-V"))
                                        + QStringLiteral("/File/backup.db"));
    ASSERT_TRUE(db->modifyVersion(QStringLiteral("0.0"), QStringLiteral("older")));
    EXPECT_EQ(db->getVersion(), QStringLiteral("0.0"));
    db.reset();
    { BREFile worker(QStringLiteral("PHONE-V"), phone); }
    EXPECT_EQ(versions(), (QStringList{QStringLiteral("0.0"), QStringLiteral("0.1")}));
}

TEST_F(vaultraFileDatabase, transactionCommitsOrLeavesNothing)
{
    WSItemFile first = dbTestItem(QStringLiteral("/s/1.jpg"), 1, 1);
    EXPECT_FALSE(m_db->runInTransaction([&](BREDatabase& db) { return db.addItemFile(first) && false; }));
    EXPECT_TRUE(m_db->getItemFiles().isEmpty());
    EXPECT_TRUE(m_db->runInTransaction([&](BREDatabase& db) { return db.addItemFile(first); }));
    EXPECT_EQ(m_db->getItemFiles().size(), 1);
    // The file alone is the database once closed: a copy of it is a snapshot.
    m_db->closeDatabase();
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral("-wal")));
    ASSERT_TRUE(m_db->openDeviceDB());
    EXPECT_EQ(m_db->getItemFiles().size(), 1);
}

TEST_F(vaultraFileDatabase, deviceFormLivesInTheDataFolderAndRepairKeepsReadableRows)
{
    EXPECT_TRUE(BREDatabase::getDatabaseFile(QStringLiteral("../escape")).isEmpty());
    EXPECT_FALSE(BREDatabase::initWithDeviceID(QStringLiteral("a/b")));
    const QString file = BREDatabase::getDatabaseFile(QStringLiteral("PHONE-R"));
    EXPECT_TRUE(file.endsWith(QLatin1String("/DeviceDB/PHONE-R.db3")));
    EXPECT_TRUE(BREDatabase::getbackupDatabaseFile(QStringLiteral("PHONE-R")).endsWith(QLatin1String("/DeviceDB/PHONE-R_bak.db3")));

    auto db = BREDatabase::initWithDeviceID(QStringLiteral("PHONE-R"));
    ASSERT_TRUE(db && db->isOpen());
    EXPECT_EQ(db->deviceUUID(), QStringLiteral("PHONE-R"));
    WSItemFile item = dbTestItem(QStringLiteral("/s/x'; DROP TABLE tDBJob; --.jpg"), 42, 1);
    ASSERT_TRUE(db->addItemFile(item));
    WSJob job;
    job.setJobId(QStringLiteral("PHONE-R"));
    job.setJobDesc(QStringLiteral("nil"));
    ASSERT_TRUE(db->addJob(job));
    // A table of someone else's that the repair does not carry over.
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("CREATE TABLE stray (x)")));

    ASSERT_TRUE(db->repairDeviceDB());
    EXPECT_TRUE(db->isOpen());
    EXPECT_FALSE(QFileInfo::exists(BREDatabase::getbackupDatabaseFile(QStringLiteral("PHONE-R"))));
    ASSERT_TRUE(db->getItemFile(item.path()));
    EXPECT_EQ(db->getItemFile(item.path())->size(), 42u);
    EXPECT_EQ(db->getJob(QStringLiteral("PHONE-R"))->jobDesc(), QStringLiteral("nil"));
    EXPECT_FALSE(db->tableExists(QStringLiteral("stray")));

    // A file SQLite cannot read at all: NO, and the file stays as it was.
    db->closeDatabase();
    {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(4096, 'x'));
    }
    EXPECT_FALSE(db->repairDeviceDB());
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(4096, 'x'));
    EXPECT_FALSE(QFileInfo::exists(BREDatabase::getbackupDatabaseFile(QStringLiteral("PHONE-R"))));
}
