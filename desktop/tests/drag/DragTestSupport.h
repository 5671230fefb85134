#pragma once
// What the drag tests share: the state pool's library and folder phone
// (MapPoolTestSupport.h) with its sync table, an instant clock, the
// application task queue, and helpers that make real pictures and songs on
// the phone and read back what a drag wrote.
#include "../EventMakingStop.h"
#include "MapPoolTestSupport.h"

#include "DragOp.h"
#include "MediaFixtures.h"
#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLLocalization.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "PCDeviceAudio.h"
#include "PCDeviceTask.h"
#include "PCMediaOperation.h"
#include "QVThumbnailCache.h"
#include "VLResultSet.h"

#include <QImage>

#include <chrono>
#include <ostream>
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

namespace dragtest {

using namespace mappooltest;

inline QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

// A result message as the user reads it.
inline QString result(const char* key, int number, const QString& name)
{
    return text(key).replace(QLatin1String("[NUMBER]"), QString::number(number)).replace(QLatin1String("[NAME]"), name);
}

inline QString withName(const char* key, const QString& name)
{
    return text(key).replace(QLatin1String("%@"), name);
}

class DragTest : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
        phone->setDeviceName(QStringLiteral("Pool phone"));
        phone->updateDeviceStorage();
        pool()->updateAllMediasMapStatus();
        NotificationLog::settle();
        queue = OBLTaskQueue::sharedOBLTaskQueue();
        runner = PCDeviceTask::sharedPCDeviceTask();
    }
    void TearDown() override
    {
        EXPECT_TRUE(drain());
        // The library's background thumbnail writes finish inside this case's home.
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        stopEventMaking();
        MapPoolTest::TearDown();
    }

    // Runs the main thread's queued work until the task queue is empty (at
    // most 30 real seconds, so that a broken task fails instead of hanging).
    bool drain()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // A send is queued once the phone's storage figures it waits for arrive.
        while (queue->operationCount() != 0 || PCMediaOperation::sharedPCMediaOperation()->dropsDeciding() != 0) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        NotificationLog::settle();
        return true;
    }

    // A real picture (so the library can read it) at that host path.
    static QString writeJpeg(const QString& path, const QColor& colour = Qt::red)
    {
        QDir().mkpath(QFileInfo(path).path());
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }
    // A picture on the phone; its phone path.
    QString phoneJpeg(const QString& relative, const QColor& colour = Qt::red)
    {
        writeJpeg(phoneFolder + u'/' + relative, colour);
        return kMount + u'/' + relative;
    }
    // A real song on the phone; its phone record.
    PCDeviceAudioPtr phoneSong(const QString& relative)
    {
        const QString host = phoneFolder + u'/' + relative;
        QDir().mkpath(QFileInfo(host).path());
        QFile::remove(host);
        EXPECT_TRUE(MediaFixtures::makeMp3(host, 1.0));
        auto audio = std::make_shared<PCDeviceAudio>();
        audio->setDevicePath(kMount + u'/' + relative);
        return audio;
    }
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The keys of the boxes and windows shown, in order.
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests())
            keys.append(request.key);
        return keys;
    }

    // localDevice rows as (localFilePath, deviceFilePath).
    QList<QPair<QString, QString>> localDeviceRows() const
    {
        QList<QPair<QString, QString>> rows;
        auto result = database->executeQuery(
            QStringLiteral("SELECT localFilePath, deviceFilePath FROM localDevice ORDER BY localFilePath"));
        while (result && result->next())
            rows.append({result->stringForColumn(QStringLiteral("localFilePath")),
                         result->stringForColumn(QStringLiteral("deviceFilePath"))});
        return rows;
    }

    // The library record of a path, soft-deleted ones too.
    static PCMediaFilePtr recordAt(const QString& path)
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const auto found = store->fetchAllMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                     VLPredicate::equal(QStringLiteral("mediaPath"), path));
        return found.isEmpty() ? nullptr : found.first();
    }

    std::shared_ptr<OBLTaskQueue> queue;
    std::shared_ptr<PCDeviceTask> runner;
};

} // namespace dragtest
