#pragma once
// What the device task runner's tests share: a folder phone with its real
// sync database in a temporary home, listed as the current phone, songs of
// a temporary library, an instant clock, a scripted presenter and a log of
// the progress notifications.
#include "FolderDevice.h"
#include "HubrixNotifications.h"
#include "OBLInstantClock.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCDeviceTask.h"
#include "PCSyncDevice.h"
#include "VLResultSet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace runnertest {

inline const QString kMount = QStringLiteral("/sdcard");

// The folder phone; its availability can be switched, and its playlists
// are none (the playlist sync itself is the device object's, tested there).
class RunnerPhone : public FolderDevice
{
public:
    void setUsable(bool usable) { setAvailable(usable); }
    std::optional<DevicePlaylistList> devicePlaylists(bool) override { return DevicePlaylistList{}; }
};
using RunnerPhonePtr = std::shared_ptr<RunnerPhone>;

// The progress notifications in the order they reached the main thread.
class ProgressLog
{
public:
    struct Entry
    {
        QString name;
        QVariantMap object;
    };

    ProgressLog()
    {
        for (const char* name : {PC_NOTIFICATION_PROGRESSBAR_STARTED, PC_NOTIFICATION_PROGRESSBAR_UPDATE,
                                 PC_NOTIFICATION_PROGRESSBAR_FINISHED}) {
            m_ids.append(OBLNotificationCenter::defaultCenter()->addObserver(
                QString::fromLatin1(name), [this](const OBLNotification& n) {
                    const QVariant* object = std::any_cast<QVariant>(&n.object());
                    const std::scoped_lock lock(m_lock);
                    m_entries.append({n.name(), object ? object->toMap() : QVariantMap()});
                }));
        }
    }
    ~ProgressLog()
    {
        for (const auto id : m_ids)
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
    }
    QList<Entry> entries() const
    {
        const std::scoped_lock lock(m_lock);
        return m_entries;
    }
    int count(const char* name) const
    {
        int n = 0;
        for (const Entry& e : entries())
            n += e.name == QLatin1StringView(name);
        return n;
    }
    // "i/n" of every update, in order.
    QStringList updates() const
    {
        QStringList out;
        for (const Entry& e : entries()) {
            if (e.name == QLatin1StringView(PC_NOTIFICATION_PROGRESSBAR_UPDATE))
                out.append(QStringLiteral("%1/%2").arg(e.object.value(QStringLiteral("CurrentIndex")).toLongLong())
                               .arg(e.object.value(QStringLiteral("TotalCount")).toLongLong()));
        }
        return out;
    }

private:
    mutable std::mutex m_lock;
    QList<Entry> m_entries;
    QList<OBLNotificationCenter::ObserverId> m_ids;
};

// Runs the main thread's work until done() holds; false after 30 s of real
// time (a hang, not a measurement).
inline bool runMainUntil(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

class RunnerTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        presenter = OBLScriptedPresenter::install();
        musicFolder = homePath() + QStringLiteral("/Music");
        QDir().mkpath(musicFolder);
        phone = makePhone(QStringLiteral("RUNNER-PHONE-1"), homePath() + QStringLiteral("/phone"));
        device = std::static_pointer_cast<RunnerPhone>(phone->device());
        database = phone->deviceOperation()->deviceSyncDatabase();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        runner = PCDeviceTask::sharedPCDeviceTask();
    }

    static PCSyncDevicePtr makePhone(const QString& uuid, const QString& folder)
    {
        QDir().mkpath(folder + QStringLiteral("/mobile/music"));
        auto folderPhone = std::make_shared<RunnerPhone>();
        folderPhone->setIdentity(uuid, QStringLiteral("Z1"), QStringLiteral("Runner phone"));
        folderPhone->setStorages({{QStringLiteral("internalStorage"), kMount, folder, 1u << 30, 1u << 29}});
        auto syncPhone = std::make_shared<PCSyncDevice>(folderPhone);
        syncPhone->setDeviceUUID(uuid);
        syncPhone->setDeviceState(3);
        syncPhone->setDeviceStorage(QStringLiteral("internalStorage"));
        syncPhone->deviceOperation()->setDeviceSyncDatabase(
            PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(uuid));
        return syncPhone;
    }

    QString writeSong(const QString& name, qint64 size = 64)
    {
        const QString path = musicFolder + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 's'));
        return path;
    }

    // A library file's transfer record, sent below the phone's music folder.
    static PCDeviceMediaPtr songRecord(const QString& mediaID, const QString& hostPath, int type = 1)
    {
        auto record = std::make_shared<PCDeviceMedia>();
        record->setMediaID(mediaID);
        record->setType(type);
        record->setHostMediaPath(hostPath);
        record->setHostMediaModifiedDate(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        record->setDeviceMediaPath(QStringLiteral("@"));
        return record;
    }

    QString phoneFile(const QString& relative) const
    {
        return homePath() + QStringLiteral("/phone/") + relative;
    }

    // localFileID -> deviceFilePath of every localDevice row.
    static QMap<QString, QString> localRows(const PCDeviceSyncDatabasePtr& db)
    {
        QMap<QString, QString> rows;
        auto found = db->executeQuery(QStringLiteral("SELECT localFileID, deviceFilePath FROM localDevice"));
        while (found && found->next())
            rows.insert(found->stringForColumn(QStringLiteral("localFileID")),
                        found->stringForColumn(QStringLiteral("deviceFilePath")));
        return rows;
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    QString musicFolder;
    PCSyncDevicePtr phone;
    RunnerPhonePtr device;
    PCDeviceSyncDatabasePtr database;
    std::shared_ptr<PCDeviceTask> runner;
};

} // namespace runnertest
