#pragma once
// What the transfer engine's tests share: the state pool's library and
// folder phone (MapPoolTestSupport.h) with a pool built, a zero-sleep clock,
// the application task queue, a runner that records each finished task's
// phone, and a log of the progress notifications.
#include "MapPoolTestSupport.h"

#include "DCError.h"
#include "IndicatorOp.h"
#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLLocalization.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "PCDeviceMedia.h"
#include "QVBaseProcBarViewController.h"
#include "QVProcBarViewController.h"
#include "VLResultSet.h"

#include <QThread>

#include <ostream>

#include <chrono>
#include <condition_variable>
#include <thread>

// Texts print as texts.
inline void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace enginetest {

using namespace mappooltest;

inline QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

// The device task runner as the engine sees it.
class RecordingRunner : public IndicatorOpDeviceTask
{
public:
    void taskQueueFinish(const std::shared_ptr<PCSyncDevice>& phone) override
    {
        const std::scoped_lock lock(m_lock);
        m_phones.append(phone);
    }
    QList<std::shared_ptr<PCSyncDevice>> phones() const
    {
        const std::scoped_lock lock(m_lock);
        return m_phones;
    }
    int finishes() const
    {
        const std::scoped_lock lock(m_lock);
        return int(m_phones.size());
    }

private:
    mutable std::mutex m_lock;
    QList<std::shared_ptr<PCSyncDevice>> m_phones;
};

// The progress notifications, as the main thread receives them.
class ProgressLog
{
public:
    ProgressLog()
    {
        for (const char* name : {"PC_NOTIFICATION_PROGRESSBAR_FINISHED", "PC_NOTIFICATION_PROGRESSBAR_UPDATE",
                                 "PC_NOTIFICATION_MUSICDIRTY", "PC_NOTIFICATION_MUSICREFRESHED"}) {
            m_ids.append(OBLNotificationCenter::defaultCenter()->addObserver(
                QString::fromLatin1(name), [this](const OBLNotification& n) {
                    const std::scoped_lock lock(m_lock);
                    m_entries.append({n.name(), n.object()});
                }));
        }
    }
    ~ProgressLog()
    {
        for (const auto id : m_ids)
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
    }
    QList<std::any> objectsOf(const char* name) const
    {
        const std::scoped_lock lock(m_lock);
        QList<std::any> objects;
        for (const auto& [entryName, object] : m_entries) {
            if (entryName == QLatin1String(name))
                objects.append(object);
        }
        return objects;
    }
    int count(const char* name) const { return int(objectsOf(name).size()); }
    // The objects of the progress updates.
    QList<QVariantMap> updates() const
    {
        QList<QVariantMap> maps;
        for (const std::any& object : objectsOf("PC_NOTIFICATION_PROGRESSBAR_UPDATE")) {
            if (const auto* value = std::any_cast<QVariant>(&object))
                maps.append(value->toMap());
        }
        return maps;
    }

private:
    mutable std::mutex m_lock;
    QList<std::pair<QString, std::any>> m_entries;
    QList<OBLNotificationCenter::ObserverId> m_ids;
};

class EngineTest : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
        pool()->updateAllMediasMapStatus();
        NotificationLog::settle();
        queue = OBLTaskQueue::sharedOBLTaskQueue();
        progress = std::make_unique<ProgressLog>();
    }
    void TearDown() override
    {
        IndicatorOp::setEndPausePointForTesting({});
        pumpUntil([this] { return queue->operationCount() == 0; });
        NotificationLog::settle();
        progress.reset();
        MapPoolTest::TearDown();
    }

    // Runs the main thread's queued work until done() holds (at most 30
    // real seconds, so that a broken engine fails instead of hanging).
    static bool pumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        NotificationLog::settle();
        return true;
    }
    bool waitForFinishes(int count)
    {
        return pumpUntil([&] { return runner->finishes() >= count; })
               && pumpUntil([this] { return queue->operationCount() == 0; });
    }

    // A send record of a library file into the phone's folder of its type.
    static PCDeviceMediaPtr sendRecord(const PCMediaFilePtr& item, int type)
    {
        auto media = std::make_shared<PCDeviceMedia>();
        media->setMediaID(item->mediaID().value_or(QString()));
        media->setType(type);
        media->setHostMediaPath(item->mediaPath().value_or(QString()));
        media->setHostMediaModifiedDate(QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC));
        media->setDeviceMediaPath(QStringLiteral("@"));
        return media;
    }
    QVariantMap mediaTask(const QList<PCDeviceMediaPtr>& media, const QList<PCMapItem>& items,
                          const PCSyncDevicePtr& target = {}) const
    {
        return {{PCDeviceTaskKey::operationType, 2},
                {PCDeviceTaskKey::device, QVariant::fromValue(target ? target : phone)},
                {PCDeviceTaskKey::media, QVariant::fromValue(media)},
                {PCDeviceTaskKey::userData, QVariant::fromValue(items)}};
    }
    void handOver(qint32 type, const QVariantMap& task) { holder.addTask(type, task, queue, runner); }

    // localDevice as (localFileID, deviceFilePath) pairs.
    QList<QPair<QString, QString>> localDeviceRows() const
    {
        QList<QPair<QString, QString>> rows;
        auto result = database->executeQuery(QStringLiteral("SELECT localFileID, deviceFilePath FROM localDevice "
                                                            "ORDER BY localFileID"));
        while (result && result->next())
            rows.append({result->stringForColumn(QStringLiteral("localFileID")),
                         result->stringForColumn(QStringLiteral("deviceFilePath"))});
        return rows;
    }
    QStringList boxes() const
    {
        QStringList shown;
        for (const auto& request : presenter->requests())
            shown.append(request.title + u'|' + request.text);
        return shown;
    }
    std::shared_ptr<QVBaseProcBarViewController> barOf(const std::shared_ptr<IndicatorOp>& op) const
    {
        for (const auto& bar : QVProcBarViewController::sharedQVProcBarViewController()->bars()) {
            if (op && bar->operationID() == op->uuid())
                return bar;
        }
        return nullptr;
    }

    std::shared_ptr<OBLTaskQueue> queue;
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    IndicatorOp_Main holder;
    std::unique_ptr<ProgressLog> progress;
};

} // namespace enginetest
