#pragma once
// What the event making tests share: a home of their own with a real
// library (filled by the generator) and a real event store in its data
// folder, the local zone pinned to UTC, the maker's notifications recorded
// in order, and the stored rows read back straight from the store's file.
#include "EventLibraryGenerator.h"
#include "HubrixConstants.h"
#include "OBLEventDBManager.h"
#include "OBLEventMaker.h"
#include "OBLNotificationCenter.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"

#include <QDir>
#include <QStringList>

#include <sqlite3.h>

#include <condition_variable>
#include <map>
#include <mutex>

class EventMakingTest : public OBLHomeTest
{
protected:
    // The library's record of a media ID, or none.
    static PCMediaFilePtr record(const QString& id)
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), id));
        return found.isEmpty() ? nullptr : found.first();
    }

    void SetUp() override
    {
        m_previousTZ = qgetenv("TZ");
        qputenv("TZ", "UTC");
        OBLHomeTest::SetUp();
        pictures = homePath() + QStringLiteral("/Pictures/library");
        QDir().mkpath(pictures);
        generator.emplace(pictures);
        const auto center = OBLNotificationCenter::defaultCenter();
        m_observer = center->addObserver(QString(), [this](const OBLNotification& notification) {
            if (!notification.name().startsWith(QLatin1String("OBL_NOTIFY_")))
                return;
            const std::scoped_lock lock(m_lock);
            m_posted.append(notification.name());
            m_changed.notify_all();
        });
    }

    void TearDown() override
    {
        OBLNotificationCenter::defaultCenter()->removeObserver(m_observer);
        OBLEventMaker::sharedOBLEventMaker()->close();
        OBLEventDBManager::sharedOBLEventDBManager()->close();
        generator.reset();
        OBLHomeTest::TearDown();
        qputenv("TZ", m_previousTZ);
    }

    // Until the name was posted count times (a failure guard of minutes).
    bool waitForPosts(const char* name, int count = 1)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::minutes(5),
                                  [&] { return m_posted.count(QString::fromLatin1(name)) >= count; });
    }
    QStringList posted()
    {
        const std::scoped_lock lock(m_lock);
        return m_posted;
    }
    void clearPosted()
    {
        const std::scoped_lock lock(m_lock);
        m_posted.clear();
    }

    // A full run, waited for.
    void makeEvents(unsigned flags = 15)
    {
        const int runs = int(posted().count(QString::fromLatin1(OBL_NOTIFY_MAKEEVENT_DONE)));
        OBLEventMaker::sharedOBLEventMaker()->startMakeEvents(flags);
        ASSERT_TRUE(waitForPosts(OBL_NOTIFY_MAKEEVENT_DONE, runs + 1));
    }

    // The events of a type as stored: each its members "id/itemType" sorted
    // and joined by spaces, the events sorted.
    static QStringList storedEvents(int type)
    {
        std::map<QString, QStringList> members;
        query("SELECT e.id, i.itemUUID, i.itemType FROM tEvents e LEFT JOIN tEventAndItem i ON i.eventUUID = e.id "
              "WHERE e.type = " + QByteArray::number(type),
              [&](sqlite3_stmt* row) {
                  QStringList& list = members[text(row, 0)];
                  if (sqlite3_column_type(row, 1) != SQLITE_NULL)
                      list.append(text(row, 1) + QLatin1Char('/') + QString::number(sqlite3_column_int(row, 2)));
              });
        QStringList events;
        for (auto& [uuid, list] : members) {
            list.sort();
            events.append(list.join(QLatin1Char(' ')));
        }
        events.sort();
        return events;
    }
    static QStringList storedUUIDs(int type)
    {
        QStringList uuids;
        query("SELECT id FROM tEvents WHERE type = " + QByteArray::number(type),
              [&](sqlite3_stmt* row) { uuids.append(text(row, 0)); });
        uuids.sort();
        return uuids;
    }
    static void query(const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& onRow)
    {
        sqlite3* db = nullptr;
        const QByteArray path = OBLEventDBManager::sharedOBLEventDBManager()->databasePath().toUtf8();
        ASSERT_EQ(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (sqlite3_step(statement) == SQLITE_ROW)
            onRow(statement);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    static QString text(sqlite3_stmt* row, int column)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)));
    }

    QString pictures;
    std::optional<EventLibraryGenerator> generator;

private:
    QByteArray m_previousTZ;
    OBLNotificationCenter::ObserverId m_observer = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    QStringList m_posted;
};
