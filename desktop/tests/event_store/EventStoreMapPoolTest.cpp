// What the event map pool hears from the event store: the events a change
// rewrote, to recompute, and the events a removal, a move of items or a
// clean-up took away, to forget; soft-deleted phone-made events keep their
// statuses; inside a store transaction nothing is told before it commits,
// and nothing at all when it rolls back.
#include "OBLEventDBManager.h"
#include "OBLEventMapPool.h"
#include "OBLManualEvent.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "OBLVirtualEvent.h"
#include "OBLZeltoMCPEvent.h"
#include "TemporaryEventStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>

// Named: test sources share unity batches.
namespace event_store_map_pool {

class RecordingMapPool : public OBLEventMapPool
{
public:
    void updateEventArrayMapStatus(const QList<std::shared_ptr<OBLEvent>>& events) override
    {
        QStringList ids;
        for (const auto& event : events)
            ids.append(event ? event->uuid() : QStringLiteral("nil"));
        record(QStringLiteral("update:") + ids.join(u','));
    }
    void removeEventMapStatusWithArray(const QStringList& eventIDs) override
    {
        record(QStringLiteral("remove:") + eventIDs.join(u','));
    }
    QStringList heard() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_heard;
    }
    void clear()
    {
        const std::scoped_lock lock(m_mutex);
        m_heard.clear();
    }

private:
    void record(const QString& line)
    {
        const std::scoped_lock lock(m_mutex);
        m_heard.append(line);
    }
    mutable std::mutex m_mutex;
    QStringList m_heard;
};

template<class Kind = OBLManualEvent>
std::shared_ptr<OBLEvent> poolTestEvent(const QString& uuid, qint64 count)
{
    return OBLEvent::initByUUID<Kind>(uuid, OBLEvent::Normal, QStringLiteral("name ") + uuid, count,
                                      QDateTime::fromSecsSinceEpoch(1'400'000'000, Qt::UTC),
                                      QDateTime::fromSecsSinceEpoch(1'400'000'100, Qt::UTC), {});
}

} // namespace event_store_map_pool

using namespace event_store_map_pool;

class eventStoreMapPool : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        pool = std::make_shared<RecordingMapPool>();
        OBLSingleton<OBLEventMapPool>::replace(pool);
    }
    void TearDown() override
    {
        m_events.reset();
        OBLSingleton<OBLEventMapPool>::reset();
        OBLHomeTest::TearDown();
    }

    // A fresh store: manual events A {m1} and B {m2, m3}, a root R with the
    // virtual sub-events S1 {m5} and S2 {m6}, a phone-made event P {m4}.
    std::shared_ptr<OBLEventDBManager> freshStore()
    {
        m_events.reset();
        m_events.emplace();
        const auto store = m_events->store();
        EXPECT_TRUE(store->addEvents({poolTestEvent(QStringLiteral("A"), 1), poolTestEvent(QStringLiteral("B"), 2),
                                      poolTestEvent(QStringLiteral("R"), 1), poolTestEvent<OBLVirtualEvent>(QStringLiteral("S1"), 1),
                                      poolTestEvent<OBLVirtualEvent>(QStringLiteral("S2"), 1),
                                      poolTestEvent<OBLZeltoMCPEvent>(QStringLiteral("P"), 1)}));
        const QList<std::pair<QString, QStringList>> items = {
            {QStringLiteral("A"), {QStringLiteral("m1")}},
            {QStringLiteral("B"), {QStringLiteral("m2"), QStringLiteral("m3")}},
            {QStringLiteral("R"), {QStringLiteral("m7")}},
            {QStringLiteral("S1"), {QStringLiteral("m5")}},
            {QStringLiteral("S2"), {QStringLiteral("m6")}},
            {QStringLiteral("P"), {QStringLiteral("m4")}},
        };
        for (const auto& [uuid, ids] : items)
            EXPECT_TRUE(store->addItems(ids, QList<int>(ids.size(), OBLEvent::PlainItem), uuid));
        EXPECT_TRUE(store->addSubEvents({QStringLiteral("S1"), QStringLiteral("S2")}, QStringLiteral("R")));
        pool->clear();
        return store;
    }

    std::shared_ptr<RecordingMapPool> pool;

private:
    std::optional<TemporaryEventStore> m_events;
};

TEST_F(eventStoreMapPool, everyChangeOfEventsIsToldAsItsPartsSay)
{
    using Change = std::function<bool(OBLEventDBManager&)>;
    const struct
    {
        const char* name;
        Change change;
        QStringList heard;
    } cases[] = {
        {"a rewritten event (a rename)", [](OBLEventDBManager& s) { return s.updateEvents({poolTestEvent(QStringLiteral("A"), 1)}); },
         {QStringLiteral("update:A")}},
        {"a removed event", [](OBLEventDBManager& s) { return s.removeEvents({QStringLiteral("B")}); },
         {QStringLiteral("remove:B")}},
        {"a removed root with its sub-events", [](OBLEventDBManager& s) { return s.removeEvents({QStringLiteral("R")}); },
         {QStringLiteral("remove:S1,S2,R")}},
        {"a phone-made event, only soft-deleted", [](OBLEventDBManager& s) { return s.removeEvents({QStringLiteral("P")}); },
         {}},
        {"a move that empties its source (a merge)",
         [](OBLEventDBManager& s) { return s.updateItems({QStringLiteral("m1")}, QStringLiteral("A"), QStringLiteral("B")); },
         {QStringLiteral("remove:A")}},
        {"items taken out until none is left (a split)",
         [](OBLEventDBManager& s) {
             return s.removeItems({QStringLiteral("m2"), QStringLiteral("m3")}, QStringLiteral("B"));
         },
         {QStringLiteral("remove:B")}},
        {"a root's sub-events", [](OBLEventDBManager& s) { return s.removeAllSubEventForRootEvent(QStringLiteral("R")); },
         {QStringLiteral("remove:S1,S2")}},
        {"an automatic event's virtual events",
         [](OBLEventDBManager& s) { return s.removeVirtualEventsForAutoEvent({QStringLiteral("S1")}); },
         {QStringLiteral("remove:S1")}},
        {"removals that take soft-deleted ones too",
         [](OBLEventDBManager& s) { return s.removeEventsInculdSoftDelete({QStringLiteral("R"), QStringLiteral("P")}); },
         {QStringLiteral("remove:S1,S2,R,P")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = freshStore();
        EXPECT_TRUE(c.change(*store));
        EXPECT_EQ(pool->heard(), c.heard);
    }
}

TEST_F(eventStoreMapPool, insideAStoreTransactionThePoolHearsOnlyOfWhatCommits)
{
    for (const bool commits : {true, false}) {
        SCOPED_TRACE(commits);
        const auto store = freshStore();
        const bool done = store->inStoreTransaction([&] {
            EXPECT_TRUE(store->removeEvents({QStringLiteral("B")}));
            EXPECT_TRUE(store->updateEvents({poolTestEvent(QStringLiteral("A"), 1)}));
            // Not before the commit.
            EXPECT_TRUE(pool->heard().isEmpty());
            return commits;
        });
        EXPECT_EQ(done, commits);
        EXPECT_EQ(pool->heard(), commits ? QStringList({QStringLiteral("remove:B"), QStringLiteral("update:A")})
                                         : QStringList());
        EXPECT_EQ(store->queryEventByUUID(QStringLiteral("B")) == nullptr, commits);
    }
}
