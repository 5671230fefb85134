#include "LibraryMonitorTestSupport.h"
#include "KDFSEventStream.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "VLResultSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

void LibraryMonitorTest::SetUp()
{
    OBLHomeTest::SetUp();
    m_clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(m_clock);
    // Each read of the stream goes at once; the monitor's countdown is what
    // these tests step through.
    KDFSEventStream::setDefaultLatency(0);
    PCLogControl::setTestLineSink([log = m_log](const std::string& line) { log->add(QString::fromStdString(line)); });
    // Made here rather than on first use: opening takes the database's lock,
    // which must never be taken inside the shared-object slot's lock.
    OBLSingleton<PCMediaDatabase>::replace(std::make_shared<PCMediaDatabase>());
    PCMediaDatabase::sharedPCMediaDatabase()->updateDBVersion20300000();
}

void LibraryMonitorTest::TearDown()
{
    m_monitor.reset();
    OBLSingleton<PCMediaMonitor>::reset();
    KDFSEventStream::setDefaultLatency(1.0);
    KDFSEventStream::setAddWatchFunction({});
    PCLogControl::setTestLineSink({});
    OBLHomeTest::TearDown();
}

QString LibraryMonitorTest::folder(const QString& relative) const
{
    const QString path = homePath() + u'/' + relative;
    QDir().mkpath(path);
    return path;
}

void LibraryMonitorTest::touch(const QString& path) const
{
    if (QFileInfo::exists(path)) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("x");
        return;
    }
    const QString staged = folder(QStringLiteral(".staging")) + QStringLiteral("/next");
    {
        QFile file(staged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("x");
    }
    ASSERT_TRUE(QFile::rename(staged, path)) << path.toStdString();
}

QString LibraryMonitorTest::addCategory(const QString& name, const QString& path, int type)
{
    return PCMediaDatabase::sharedPCMediaDatabase()->addMediaCategory(
        name, path, type, PCMediaDatabase::defaultRootID, PCMediaDatabase::defaultRootID, 0);
}

std::shared_ptr<PCDeviceSyncDatabase> LibraryMonitorTest::phoneWithDocumentFolder(const QString& uuid,
                                                                                  const QString& folderID,
                                                                                  const QString& folderPath,
                                                                                  const QStringList& files)
{
    auto database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(uuid);
    if (!database)
        return nullptr;
    if (!folderPath.isEmpty())
        database->executeUpdate(
            QStringLiteral("INSERT INTO deviceDocument (id,documentName,documentPath) VALUES(?,?,?)"),
            {folderID, folderPath, folderPath.toLower()});
    for (const QString& file : files)
        database->executeUpdate(QStringLiteral("INSERT INTO deviceDocumentFile (id,parentID,localFilePath,"
                                               "localModificationDate,deviceFilePath,deviceModificationDate,"
                                               "localFileState) VALUES(?,?,?,?,?,?,?)"),
                                {file + QStringLiteral("#row"), folderID, file, 1.0, QString(""), 0.0, 1});
    return database;
}

int LibraryMonitorTest::documentState(const std::shared_ptr<PCDeviceSyncDatabase>& database, const QString& path)
{
    auto rows = database->executeQuery(
        QStringLiteral("SELECT localFileState FROM deviceDocumentFile WHERE localFilePath = ?"), {path});
    return rows && rows->next() ? rows->intForColumn(QStringLiteral("localFileState")) : -1;
}

std::shared_ptr<PCMediaMonitor> LibraryMonitorTest::monitor()
{
    if (!m_monitor) {
        m_monitor = std::make_shared<PCMediaMonitor>();
        m_monitor->setFolderRefresher([this](const PCUpdatedWatchFolders& batch) {
            int index = 0;
            std::function<void(int)> hook;
            {
                const std::scoped_lock lock(m_mutex);
                index = int(m_batches.size());
                m_batches.append(batch);
                hook = m_onBatch;
            }
            if (hook)
                hook(index);
        });
        OBLSingleton<PCMediaMonitor>::replace(m_monitor);
        // The loop's first pass is over once it waits: every later pass is
        // one step of the clock.
        EXPECT_TRUE(m_clock->waitForPendingWaits(1));
    }
    return m_monitor;
}

std::shared_ptr<PCMediaMonitorTask> LibraryMonitorTest::startedTask(int kind)
{
    const auto task = monitor()->mediaMonitorTask(kind);
    EXPECT_TRUE(task->restartMonitor());
    task->resumeMonitor();
    return task;
}

bool LibraryMonitorTest::pumpUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void LibraryMonitorTest::advanceSeconds(int seconds)
{
    monitor();
    for (int i = 0; i < seconds; ++i) {
        ASSERT_TRUE(m_clock->waitForPendingWaits(1));
        m_clock->advance(std::chrono::seconds(1));
    }
    // The pass of the last step has run when the loop waits again.
    ASSERT_TRUE(m_clock->waitForPendingWaits(1));
}

QStringList LibraryMonitorTest::heldUnder(const QString& watchFolder)
{
    return monitor()->updatedWatchFolderDictionary().value(watchFolder);
}

QList<PCUpdatedWatchFolders> LibraryMonitorTest::batches() const
{
    const std::scoped_lock lock(m_mutex);
    return m_batches;
}

bool LibraryMonitorTest::logged(const QString& line)
{
    for (const QString& entry : m_log->taken()) {
        if (entry.contains(line))
            return true;
    }
    return false;
}
