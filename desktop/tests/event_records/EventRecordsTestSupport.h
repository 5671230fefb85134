#pragma once
// Event records over a real library in a temporary home and a temporary
// event store: photos go into the library with the fields the records read.
#include "OBLTemporaryHome.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "TemporaryEventStore.h"
#include "VLPredicate.h"

#include <optional>

namespace eventrecordstest {

struct Photo
{
    QString id;
    qint64 captured = 1'400'000'000; // seconds since 1970, UTC
    QString name = {};
    QString latitude = {};
    QString longitude = {};
    qint64 size = 1000;
};

class EventRecordsTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        OBLSingleton<PCMediaDatabase>::replace(std::make_shared<PCMediaDatabase>());
        PCMediaDatabase::sharedPCMediaDatabase()->updateDBVersion20300000();
        m_events.emplace();
    }
    void TearDown() override
    {
        m_events.reset();
        OBLSingleton<PCCoreDataMgr>::reset();
        OBLSingleton<PCMediaDatabase>::reset();
        OBLHomeTest::TearDown();
    }

    TemporaryEventStore& events() { return *m_events; }
    std::shared_ptr<OBLEventDBManager> store() { return m_events->store(); }

    // The photo's library record.
    PCMediaFilePtr photo(const Photo& p)
    {
        PCMediaFields fields;
        const QString name = p.name.isEmpty() ? p.id + QStringLiteral(".jpg") : p.name;
        fields.mediaID = p.id;
        fields.mediaName = name;
        fields.mediaPath = homePath() + QStringLiteral("/Pictures/") + name;
        fields.mediaClass = QStringLiteral("object.item.imageItem.photo");
        fields.mediaType = 2;
        fields.mediaSize = p.size;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaDate = QDateTime::fromSecsSinceEpoch(p.captured, Qt::UTC);
        fields.mediaOriginalDate = QDateTime::fromSecsSinceEpoch(p.captured, Qt::UTC);
        if (!p.latitude.isNull())
            fields.mediaLatitude = p.latitude;
        if (!p.longitude.isNull())
            fields.mediaLongitude = p.longitude;
        const auto library = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(library->insertNewObject(fields));
        EXPECT_TRUE(library->save(nullptr, nullptr));
        const auto found = library->fetchMediaFiles(nullptr, VLPredicate::equal(QStringLiteral("mediaID"), p.id));
        return found.isEmpty() ? nullptr : found.first();
    }
    QList<PCMediaFilePtr> photos(const QStringList& ids, qint64 firstCaptured = 1'400'000'000)
    {
        QList<PCMediaFilePtr> records;
        for (qsizetype i = 0; i < ids.size(); ++i)
            records.append(photo({ids.at(i), firstCaptured + 60 * i}));
        return records;
    }
    static QStringList idsOf(const std::shared_ptr<OBLEvent>& event)
    {
        QStringList ids = event ? event->itemUUIDs() : QStringList();
        ids.sort();
        return ids;
    }

private:
    std::optional<TemporaryEventStore> m_events;
};

} // namespace eventrecordstest
