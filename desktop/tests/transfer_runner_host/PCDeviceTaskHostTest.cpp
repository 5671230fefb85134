// The device task runner end to end on the emulated phone: songs of a
// temporary library travel through the runner and the transfer engine over
// the phone's file service into its storage, one localDevice row each; a
// desktop killed in the middle of a send leaves no song under its name, no
// row and a sound sync database, and the next send goes through.
#include "ChildProgram.h"
#include "DatabaseIntegrity.h"
#include "FolderDevice.h"
#include "HubrixNotifications.h"
#include "OBLInstantClock.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCDeviceTask.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "PCMediaFile.h"
#include "PCSyncDevice.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include "TervaneHostRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

const QString kPhoneUUID = QStringLiteral("RUNNER-HOST-PHONE");
const QString kSongClass = QStringLiteral("object.item.audioItem.musicTrack");

bool runMainUntilDone(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

class desktopPCDeviceTaskHost : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        musicFolder = homePath() + QStringLiteral("/Music");
        QDir().mkpath(musicFolder);
        std::string failure;
        ASSERT_TRUE(host.seed({}, &failure)) << failure;
        ASSERT_TRUE(host.start()) << host.log();
        device = std::make_shared<FolderDevice>();
        QString attachFailure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &attachFailure))
            << qPrintable(attachFailure);
        device->setServiceRoad(true);
        mount = device->internalStorage()->mountPoint();

        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID);
        ASSERT_TRUE(database);
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});

        finishedObserver = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED), [this](const OBLNotification&) { ++finished; });
    }
    void TearDown() override
    {
        OBLNotificationCenter::defaultCenter()->removeObserver(finishedObserver);
        device->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
        OBLHomeTest::TearDown();
    }

    // A song of the library: its file and its record.
    PCMediaFilePtr librarySong(const QString& id, const QString& name, qint64 size)
    {
        const QString path = musicFolder + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, char('a' + size % 26));
        for (qint64 written = 0; written < size; written += block.size())
            file.write(block.left(int(qMin<qint64>(block.size(), size - written))));
        file.close();
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = kSongClass;
        fields.mediaPath = path;
        fields.mediaName = QFileInfo(path).completeBaseName();
        fields.mediaSize = size;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), id));
        return found.isEmpty() ? nullptr : found.first();
    }

    static PCDeviceMediaPtr transferRecordOf(const PCMediaFilePtr& song)
    {
        auto record = std::make_shared<PCDeviceMedia>();
        record->setMediaID(song->mediaID().value_or(QString()));
        record->setType(1);
        record->setHostMediaPath(song->mediaPath().value_or(QString()));
        record->setHostMediaModifiedDate(QFileInfo(record->hostMediaPath()).lastModified().toUTC());
        record->setDeviceMediaPath(QStringLiteral("@"));
        return record;
    }

    // Sends through the runner and waits for the engine's finish.
    void sendThroughTheRunner(const QList<PCMediaFilePtr>& songs)
    {
        QList<PCDeviceMediaPtr> records;
        QList<PCMapItem> items;
        for (const auto& song : songs) {
            records.append(transferRecordOf(song));
            items.append(song);
        }
        const int before = finished;
        PCDeviceTask::sharedPCDeviceTask()->runSendMediaTask(phone, records, items);
        ASSERT_TRUE(runMainUntilDone([&] { return finished > before && phone->sendState() == 0; }));
    }

    // The phone-root file of a song below the storage's music folder.
    QString onPhone(const QString& name) const
    {
        return QString::fromStdString(host.hostPath((mount + QStringLiteral("/mobile/music/") + name).toStdString()));
    }

    QMap<QString, QString> localRows() const
    {
        QMap<QString, QString> rows;
        auto found = database->executeQuery(QStringLiteral("SELECT localFileID, deviceFilePath FROM localDevice"));
        while (found && found->next())
            rows.insert(found->stringForColumn(QStringLiteral("localFileID")),
                        found->stringForColumn(QStringLiteral("deviceFilePath")));
        return rows;
    }

    zuza_test::TervaneHostRunner host;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    QString musicFolder;
    std::shared_ptr<FolderDevice> device;
    QString mount;
    PCSyncDevicePtr phone;
    PCDeviceSyncDatabasePtr database;
    std::atomic<int> finished{0};
    OBLNotificationCenter::ObserverId finishedObserver = 0;
};

TEST_F(desktopPCDeviceTaskHost, librarySongsLandBelowTheMusicFolderWithOneRowEach)
{
    const QList<PCMediaFilePtr> songs{librarySong(QStringLiteral("song-1"), QStringLiteral("One.mp3"), 3000),
                                      librarySong(QStringLiteral("song-2"), QStringLiteral("Two.m4a"), 5000),
                                      librarySong(QStringLiteral("song-3"), QStringLiteral("Three.mp3"), 7000)};
    for (const auto& song : songs)
        ASSERT_TRUE(song);
    sendThroughTheRunner(songs);

    QMap<QString, QString> expected;
    for (const auto& song : songs) {
        const QString name = QFileInfo(song->mediaPath().value()).fileName();
        const QFileInfo copy(onPhone(name));
        EXPECT_TRUE(copy.isFile()) << qPrintable(name);
        EXPECT_EQ(copy.size(), QFileInfo(song->mediaPath().value()).size()) << qPrintable(name);
        expected.insert(song->mediaID().value(), mount + QStringLiteral("/mobile/music/") + name);
    }
    EXPECT_EQ(localRows(), expected);
    EXPECT_EQ(QDir(QFileInfo(onPhone(QStringLiteral("x"))).path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    EXPECT_TRUE(presenter->requests().empty());
}

TEST_F(desktopPCDeviceTaskHost, aDesktopKilledMidSendLeavesNoSongNoRowAndASoundDatabase)
{
    const auto big = librarySong(QStringLiteral("song-big"), QStringLiteral("Big.mp3"), 64ll << 20);
    ASSERT_TRUE(big);
    const QString partial = onPhone(QStringLiteral(".Big.mp3.part"));
    const QString target = onPhone(QStringLiteral("Big.mp3"));

    ChildProgram child({QStringLiteral(ORBILO_RUNNER_SEND_CHILD), QString::fromStdString(host.phoneRoot()),
                        QString::number(host.port()), kPhoneUUID, big->mediaPath().value(),
                        big->mediaID().value()});
    ASSERT_TRUE(child.start());
    ASSERT_TRUE(child.waitForOutput("ready", 30s)) << child.output().constData();
    // Killed once part of the song has reached the phone.
    QElapsedTimer patience;
    patience.start();
    qint64 sentWhenKilled = 0;
    while (patience.elapsed() < 60000) {
        // Whichever name the song travels under.
        sentWhenKilled = qMax(QFileInfo(partial).size(), QFileInfo(target).size());
        if (sentWhenKilled > 0)
            break;
        std::this_thread::sleep_for(200us);
    }
    child.kill();
    ASSERT_GT(sentWhenKilled, 0);
    ASSERT_LT(sentWhenKilled, 64ll << 20);
    EXPECT_FALSE(child.output().contains("done"));

    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(localRows().contains(QStringLiteral("song-big")));
    EXPECT_EQ(databaseIntegrity(database->databasePath()), QStringLiteral("ok"));

    sendThroughTheRunner({big});
    EXPECT_EQ(QFileInfo(target).size(), 64ll << 20);
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_EQ(localRows().value(QStringLiteral("song-big")), mount + QStringLiteral("/mobile/music/Big.mp3"));
    EXPECT_TRUE(presenter->requests().empty());
}

} // namespace
