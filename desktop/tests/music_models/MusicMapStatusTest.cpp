// A song's on-phone status over a real sync database and a scripted phone:
// a phone that finds no file deletes the song's localDevice row only when
// its media list had been read and it is still there after the lookup.
#include "MusicModelsTestSupport.h"

#include "CFileManager.h"
#include "DeviceMapMedia.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMapPool.h"
#include "PCMusicContent.h"
#include "PCSyncDevice.h"
#include "ScriptedDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

class musicModelsMapStatus : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_db = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("PHONE-A"));
        ASSERT_TRUE(m_db);
        m_device = std::make_shared<ScriptedDevice>();
        m_device->setIdentity(QStringLiteral("PHONE-A"), QStringLiteral("Z1"), QStringLiteral("Phone A"));
        m_device->setDeviceAvailable(true);
        m_phone = std::make_shared<PCSyncDevice>(m_device);
        m_phone->setDeviceState(3);
        m_phone->setDeviceStorage(QStringLiteral("internalStorage"));
        m_phone->deviceOperation()->setDeviceSyncDatabase(m_db);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({m_phone});
        QDir().mkpath(homePath() + QStringLiteral("/Music"));
        m_path = homePath() + QStringLiteral("/Music/a.mp3");
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("12345");
    }

    void recordRow(const QString& devicePath)
    {
        m_db->executeUpdate(QStringLiteral("DELETE FROM localDevice"));
        if (!devicePath.isNull()) {
            ASSERT_TRUE(m_db->insertIntoLocalDeviceWithFileID(m_id, m_path, 0, devicePath, 0, QString()));
        }
        PCMapPool::sharedPCMapPool()->loadLocalDeviceMediaTable();
    }

    static QVariant match(const char* devicePath)
    {
        return QVariant::fromValue(
            DeviceMapMedia::initWithInfo(QString::fromLatin1(devicePath), 5, QDateTime::fromSecsSinceEpoch(5000)));
    }

    const QString m_id = QStringLiteral("song-1");
    QString m_path;
    PCDeviceSyncDatabasePtr m_db;
    std::shared_ptr<ScriptedDevice> m_device;
    PCSyncDevicePtr m_phone;
};

TEST_F(musicModelsMapStatus, aMissWritesNothingUnlessThePhoneReadItsListAndStayed)
{
    const QString old = QStringLiteral("/sdcard/Music/a.mp3");
    struct Case
    {
        const char* name;
        QString rowBefore; // null: none
        std::function<void(ScriptedDevice&)> phone;
        int status;
        QString rowAfter; // null: none
    };
    const Case cases[] = {
        {"a match without a row records it", {},
         [](ScriptedDevice& d) { d.will(QStringLiteral("mapDeviceMedia"), match("/sdcard/Music/a.mp3")); }, 1,
         old},
        {"a pool path differing only in case writes nothing", QStringLiteral("/SDCARD/music/A.mp3"),
         [](ScriptedDevice& d) { d.will(QStringLiteral("mapDeviceMedia"), match("/sdcard/Music/a.mp3")); }, 1,
         QStringLiteral("/SDCARD/music/A.mp3")},
        {"a miss before the phone's media list was read writes nothing", old,
         [](ScriptedDevice& d) {
             d.will(QStringLiteral("isMediaFileCollectionLoaded"), false);
             d.will(QStringLiteral("fileExistsAtDevicePath"), false);
         },
         0, old},
        {"a phone leaving during the lookup writes nothing", old,
         [](ScriptedDevice& d) {
             d.will(QStringLiteral("isMediaFileCollectionLoaded"), true);
             DeviceScriptRow leaves;
             leaves.operation = QStringLiteral("fileExistsAtDevicePath");
             leaves.vanish = true;
             d.script().add(std::move(leaves));
         },
         0, old},
        {"a phone leaving while it matches writes nothing", old,
         [](ScriptedDevice& d) {
             DeviceScriptRow leaves;
             leaves.operation = QStringLiteral("mapDeviceMedia");
             leaves.vanish = true;
             d.script().add(std::move(leaves));
             d.will(QStringLiteral("isMediaFileCollectionLoaded"), true);
         },
         0, old},
        {"a file gone from a read list loses its row", old,
         [](ScriptedDevice& d) {
             d.will(QStringLiteral("isMediaFileCollectionLoaded"), true);
             d.will(QStringLiteral("fileExistsAtDevicePath"), false);
         },
         0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device->setDeviceAvailable(true);
        recordRow(c.rowBefore);
        m_device->script().clearRows();
        c.phone(*m_device);
        EXPECT_EQ(PCMusicContent().currentMusicMapStatus(m_id, m_path), c.status);
        EXPECT_EQ(m_db->fetchDeviceFilePathWithLocalFileID(m_id), c.rowAfter);
    }
}

TEST_F(musicModelsMapStatus, badInputAndNoPhoneAnswerWithoutAskingThePhone)
{
    recordRow(QStringLiteral("/sdcard/a.mp3"));
    struct Case
    {
        const char* name;
        QString id, path;
        std::function<void()> setUp;
        int status;
    };
    const Case cases[] = {
        {"no path", m_id, {}, [] {}, -2},
        {"no ID", {}, m_path, [] {}, -2},
        {"an unreadable file", m_id, m_path + QStringLiteral(".gone"), [] {}, -2},
        {"no phone", m_id, m_path, [] { PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({}); }, -1},
        {"an unavailable phone", m_id, m_path, [&] { m_device->setDeviceAvailable(false); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({m_phone});
        m_device->setDeviceAvailable(true);
        c.setUp();
        m_device->clearCalls();
        EXPECT_EQ(PCMusicContent().currentMusicMapStatus(c.id, c.path), c.status);
        EXPECT_TRUE(m_device->callsOf(QStringLiteral("mapDeviceMedia")).isEmpty());
        EXPECT_EQ(m_db->fetchDeviceFilePathWithLocalFileID(m_id), QStringLiteral("/sdcard/a.mp3"));
    }
}
