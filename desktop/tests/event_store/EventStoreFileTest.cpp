// The event store's file: the schema made at every open, the version row,
// an older file completed, a file that is no database kept aside, a failed
// write rolled back, the change mark the makers compare.
#include "OBLAutoEvent.h"
#include "OBLEventDBManager.h"
#include "OBLGEOInfo.h"
#include "OBLManualEvent.h"
#include "OBLTemporaryHome.h"
#include "TemporaryEventStore.h"
#include "VLDatabase.h"
#include "VLDatabaseFaults.h"
#include "VLResultSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

// Column names of a table, in order, read through a connection of our own.
QStringList columnsOf(VLDatabase& db, const QString& table)
{
    QStringList names;
    auto rows = db.executeQuery(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (rows && rows->next())
        names.append(rows->stringForColumnIndex(0));
    return names;
}

QStringList schemaNames(VLDatabase& db, const QString& kind)
{
    QStringList names;
    auto rows = db.executeQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? ORDER BY name"), {kind});
    while (rows && rows->next())
        names.append(rows->stringForColumnIndex(0));
    return names;
}

qint64 rowCount(const QString& path, const QString& sql)
{
    VLDatabase db;
    if (!db.openReadOnly(path))
        return -1;
    auto rows = db.executeQuery(sql);
    return rows && rows->next() ? rows->longLongIntForColumnIndex(0) : -1;
}

std::shared_ptr<OBLEvent> manualEvent(const QString& uuid, qint64 count, int status = OBLEvent::Normal)
{
    return OBLEvent::initByUUID<OBLManualEvent>(uuid, status, QStringLiteral("name ") + uuid, count,
                                                QDateTime::fromSecsSinceEpoch(1'400'000'000, Qt::UTC),
                                                QDateTime::fromSecsSinceEpoch(1'400'000'100, Qt::UTC), {});
}

// The count after the mark's token; -1 when unread.
qint64 markCount(const QString& mark)
{
    const qsizetype colon = mark.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const qint64 count = colon < 0 ? -1 : mark.sliced(colon + 1).toLongLong(&ok);
    return ok ? count : -1;
}

} // namespace

class eventStoreFile : public OBLHomeTest
{
};

TEST_F(eventStoreFile, aNewFileHoldsTheSchemaAndOneVersionRowWhateverTheOpens)
{
    const TemporaryEventStore events;
    // Opened again twice: the statements run each time, the row stays one.
    for (int open = 0; open < 2; ++open) {
        const OBLEventDBManager reopened(events.path());
        EXPECT_TRUE(reopened.isOpen());
    }
    const auto store = events.store();
    EXPECT_TRUE(store->isNeedRebuild());
    store->setNeedRebuildFlag(false);
    EXPECT_FALSE(store->isNeedRebuild());

    VLDatabase db;
    ASSERT_TRUE(db.openReadOnly(events.path()));
    EXPECT_EQ(schemaNames(db, QStringLiteral("table")),
              (QStringList{"tDBVersion", "tEventAndItem", "tEventAndSubEvent", "tEventGeneration",
                           "tEventOnRemoteDevice", "tEvents", "tGEOInfo", "tMakerMarks"}));
    EXPECT_EQ(schemaNames(db, QStringLiteral("index")).filter(QStringLiteral("UUIDIndex")),
              (QStringList{"eventUUIDIndex", "itemUUIDIndex"}));
    EXPECT_EQ(schemaNames(db, QStringLiteral("trigger")), QStringList());
    const struct
    {
        const char* table;
        QStringList columns;
    } tables[] = {
        {"tDBVersion",
         {"id", "version", "needRebuild", "reserved1", "reserved2", "reserved3", "reserved4", "reserved5",
          "reserved6"}},
        {"tEvents",
         {"id", "type", "status", "name", "itemCount", "portraitUUID", "date", "accessTime", "lat", "lng", "latMin",
          "latMax", "lngMin", "lngMax"}},
        {"tEventAndSubEvent", {"root", "sub"}},
        {"tEventAndItem", {"eventUUID", "itemUUID", "itemType"}},
        {"tEventOnRemoteDevice", {"localEventUUID", "remoteEventUUID", "importSnapshot", "remoteDeviceUUID"}},
        {"tGEOInfo",
         {"latitude", "longitude", "country", "administrativeArea", "subAdministrativeArea", "locality",
          "subLocality"}},
    };
    for (const auto& t : tables)
        EXPECT_EQ(columnsOf(db, QString::fromLatin1(t.table)), t.columns) << t.table;
    auto version = db.executeQuery(QStringLiteral("SELECT id, version, needRebuild FROM tDBVersion"));
    ASSERT_TRUE(version && version->next());
    EXPECT_EQ(version->intForColumnIndex(0), 1);
    EXPECT_EQ(version->intForColumnIndex(1), 1);
    EXPECT_FALSE(version->next());
    auto mode = db.executeQuery(QStringLiteral("PRAGMA journal_mode"));
    ASSERT_TRUE(mode && mode->next());
    EXPECT_EQ(mode->stringForColumnIndex(0), QStringLiteral("wal"));
}

TEST_F(eventStoreFile, aFileWithoutTheItemTableGetsItAndKeepsItsEvents)
{
    const QString path = homePath() + QStringLiteral("/OBLEventDB.db");
    {
        VLDatabase db;
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.executeStatements(QStringLiteral(
            "CREATE TABLE tEvents ('id' VARCHAR(48) PRIMARY KEY, 'type' INTEGER, 'status' INTEGER, 'name' "
            "VARCHAR(1024), 'itemCount' INTEGER, 'portraitUUID' VARCHAR(1024), 'date' double, 'accessTime' double, "
            "'lat' double default 255, 'lng' double default 255, 'latMin' double default 255, 'latMax' double "
            "default 255, 'lngMin' double default 255, 'lngMax' double default 255);"
            "INSERT INTO tEvents (id, type, status, name, itemCount, date, accessTime) "
            "VALUES ('KEPT', 2, 0, 'Kept', 3, 1400000000, 1400000000);")));
    }
    OBLEventDBManager store(path);
    const auto kept = store.queryEventByUUID(QStringLiteral("KEPT"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->name(), QStringLiteral("Kept"));
    EXPECT_EQ(kept->itemCount(), 3);
    EXPECT_TRUE(store.addItems({QStringLiteral("m1")}, {0}, QStringLiteral("KEPT")));
    EXPECT_TRUE(store.isItem(QStringLiteral("m1"), QStringLiteral("KEPT")));
    EXPECT_EQ(rowCount(path, QStringLiteral("SELECT COUNT(*) FROM tDBVersion")), 1);
}

TEST_F(eventStoreFile, aFileThatIsNoDatabaseIsKeptAsideAndAFreshOneMade)
{
    const QString path = homePath() + QStringLiteral("/OBLEventDB.db");
    const QByteArray junk(4096, 'x');
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(junk);
    }
    OBLEventDBManager store(path);
    ASSERT_TRUE(store.isOpen());
    const QStringList aside = QDir(homePath()).entryList({QStringLiteral("OBLEventDB.db.broken-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(homePath() + u'/' + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), junk);
    EXPECT_TRUE(store.addEvents({manualEvent(QStringLiteral("E"), 1)}));
    EXPECT_EQ(store.eventCountIncludSubEvent(true), 1u);
}

TEST_F(eventStoreFile, aWriteFailingMidTransactionAnswersNoAndLeavesEveryRow)
{
    const TemporaryEventStore events;
    const auto store = events.store();
    ASSERT_TRUE(store->addEvents({manualEvent(QStringLiteral("A"), 2), manualEvent(QStringLiteral("B"), 1)}));
    ASSERT_TRUE(store->addItems({QStringLiteral("a1"), QStringLiteral("a2")}, {0, 0}, QStringLiteral("A")));
    ASSERT_TRUE(store->addItems({QStringLiteral("b1")}, {0}, QStringLiteral("B")));
    ASSERT_TRUE(store->addLocalEvent(QStringLiteral("A"), QStringLiteral("snap"), QStringLiteral("D"),
                                     QStringLiteral("P")));

    // The last of an event's five removal statements fails: the links and
    // pairing deleted before it come back.
    VLDatabaseFaults::setFailingStatements(
        [](const QString& sql) { return sql.startsWith(QLatin1String("DELETE FROM tEvents WHERE id")); });
    const bool removed = store->removeEvents({QStringLiteral("A")});
    const bool renamed = store->updateUUIDForEvent(QStringLiteral("B"), QStringLiteral("C"));
    VLDatabaseFaults::setFailingStatements(
        [](const QString& sql) { return sql.startsWith(QLatin1String("UPDATE tEventOnRemoteDevice")); });
    const bool moved = store->updateUUIDForEvent(QStringLiteral("A"), QStringLiteral("Z"));
    VLDatabaseFaults::clear();
    EXPECT_FALSE(removed);
    EXPECT_TRUE(renamed);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(store->queryEventByUUID(QStringLiteral("A")));
    EXPECT_FALSE(store->queryEventByUUID(QStringLiteral("Z")));
    EXPECT_TRUE(store->isItem(QStringLiteral("a2"), QStringLiteral("A")));
    EXPECT_TRUE(store->isLocalEvent(QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("P")));
    EXPECT_EQ(rowCount(events.path(), QStringLiteral("SELECT COUNT(*) FROM tEventAndItem")), 3);

    // Renaming moves the event's links and pairings with it.
    ASSERT_TRUE(store->addSubEvents({QStringLiteral("C")}, QStringLiteral("A")));
    ASSERT_TRUE(store->updateUUIDForEvent(QStringLiteral("A"), QStringLiteral("Z")));
    EXPECT_TRUE(store->isItem(QStringLiteral("a1"), QStringLiteral("Z")));
    EXPECT_TRUE(store->isItem(QStringLiteral("b1"), QStringLiteral("Z"))); // through its sub-event
    EXPECT_EQ(store->queryRemoteEventUUIDWithLocalEventUUID(QStringLiteral("Z"), QStringLiteral("D")),
              QStringLiteral("P"));
    EXPECT_EQ(rowCount(events.path(), QStringLiteral("SELECT COUNT(*) FROM tEventAndItem WHERE eventUUID = 'A'")), 0);
}

TEST_F(eventStoreFile, anOpenStoreTransactionTakesInTheStepsAndRollsThemBackTogether)
{
    const TemporaryEventStore events;
    const auto store = events.store();
    EXPECT_FALSE(store->inStoreTransaction([&] {
        EXPECT_TRUE(store->addEvents({manualEvent(QStringLiteral("A"), 1)}));
        EXPECT_TRUE(store->inStoreTransaction([&] { return store->addEvents({manualEvent(QStringLiteral("B"), 1)}); }));
        return false;
    }));
    EXPECT_EQ(store->eventCountIncludSubEvent(true), 0u);
    // A failed step inside fails the whole.
    VLDatabaseFaults::setFailingStatements(
        [](const QString& sql) { return sql.startsWith(QLatin1String("INSERT INTO tEventAndItem")); });
    const bool stored = store->inStoreTransaction([&] {
        store->addEvents({manualEvent(QStringLiteral("A"), 1)});
        store->addItems({QStringLiteral("x")}, {0}, QStringLiteral("A"));
        return true;
    });
    VLDatabaseFaults::clear();
    EXPECT_FALSE(stored);
    EXPECT_EQ(store->eventCountIncludSubEvent(true), 0u);
    EXPECT_TRUE(store->inStoreTransaction([&] { return store->addEvents({manualEvent(QStringLiteral("A"), 1)}); }));
    EXPECT_EQ(store->eventCountIncludSubEvent(true), 1u);
}

TEST_F(eventStoreFile, theChangeMarkMovesOncePerCommittedChangeOfWhatTheMakersGroup)
{
    const TemporaryEventStore events;
    const auto store = events.store();
    ASSERT_TRUE(store->addEvents({manualEvent(QStringLiteral("A"), 1), manualEvent(QStringLiteral("B"), 1)}));
    ASSERT_TRUE(store->addItems({QStringLiteral("a1")}, {0}, QStringLiteral("A")));
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many.append(QStringLiteral("m%1").arg(i));
    const struct
    {
        const char* name;
        std::function<bool()> change;
        int moves;
    } cases[] = {
        {"a thousand links in one call", [&] { return store->addItems(many, QList<int>(many.size(), 0), QStringLiteral("B")); },
         1},
        {"an event's whole row", [&] { return store->updateEvents({manualEvent(QStringLiteral("A"), 2)}); }, 1},
        {"a sub-event link", [&] { return store->addSubEvents({QStringLiteral("B")}, QStringLiteral("A")); }, 1},
        {"a sub-event kept aside, then restored",
         [&] {
             return store->updateEvents({manualEvent(QStringLiteral("B"), 1, OBLEvent::SubEvent)})
                    && store->restoreAllSubEvents();
         },
         2},
        {"links moved together with their event",
         [&] { return store->updateUUIDForEvent(QStringLiteral("B"), QStringLiteral("C")); }, 1},
        {"a store transaction of several steps",
         [&] {
             return store->inStoreTransaction([&] {
                 return store->removeItems({QStringLiteral("m1")}, QStringLiteral("C"))
                        && store->addEventWithItems(manualEvent(QStringLiteral("D"), 1), {QStringLiteral("d1")},
                                                    {0});
             });
         },
         1},
        {"a removal that finds nothing", [&] { return store->removeItems({QStringLiteral("none")}, QStringLiteral("A")); },
         0},
        {"an access time", [&] { return store->updateAccessTimeByEventUUID(QStringLiteral("A")); }, 0},
        {"a maker note", [&] { return store->setMakerMark(QStringLiteral("k"), QStringLiteral("v")); }, 0},
        {"a place",
         [&] {
             return store->addGEOInfos({std::make_shared<OBLGEOInfo>(48.85, 2.35, QStringLiteral("France"), QString(),
                                                                     QString(), QStringLiteral("Paris"), QString())});
         },
         0},
        {"a pairing",
         [&] {
             return store->addLocalEvent(QStringLiteral("A"), QStringLiteral("snap"), QStringLiteral("D"),
                                         QStringLiteral("P"));
         },
         0},
        {"a rolled back transaction",
         [&] {
             return !store->inStoreTransaction([&] {
                 store->addEvents({manualEvent(QStringLiteral("E"), 1)});
                 return false;
             });
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = store->changeGeneration();
        ASSERT_GE(markCount(before), 0);
        EXPECT_TRUE(c.change());
        const QString after = store->changeGeneration();
        EXPECT_EQ(markCount(after), markCount(before) + c.moves);
        EXPECT_EQ(after.section(QLatin1Char(':'), 0, 0), before.section(QLatin1Char(':'), 0, 0));
    }

    // A change that cannot move the mark does not land.
    const QString before = store->changeGeneration();
    VLDatabaseFaults::setFailingStatements(
        [](const QString& sql) { return sql.startsWith(QLatin1String("UPDATE tEventGeneration")); });
    const bool added = store->addEvents({manualEvent(QStringLiteral("F"), 1)});
    VLDatabaseFaults::clear();
    EXPECT_FALSE(added);
    EXPECT_FALSE(store->queryEventByUUID(QStringLiteral("F")));
    EXPECT_EQ(store->changeGeneration(), before);
}

TEST_F(eventStoreFile, aFileWhoseCountMovedByRowKeepsItsMarkAndMovesItOncePerChange)
{
    const QString path = homePath() + QStringLiteral("/OBLEventDB.db");
    {
        // What the earlier version left: the count moved by a trigger on
        // every row written.
        {
            OBLEventDBManager earlier(path);
            ASSERT_TRUE(earlier.addEvents({manualEvent(QStringLiteral("KEPT"), 1)}));
        }
        VLDatabase db;
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.executeStatements(QStringLiteral(
            "UPDATE tEventGeneration SET generation = 41;"
            "CREATE TRIGGER tEventAndItem_generation_insert AFTER INSERT ON tEventAndItem "
            "BEGIN UPDATE tEventGeneration SET generation = generation + 1 WHERE id = 1; END;")));
    }
    OBLEventDBManager store(path);
    ASSERT_TRUE(store.queryEventByUUID(QStringLiteral("KEPT")));
    EXPECT_EQ(markCount(store.changeGeneration()), 41);
    ASSERT_TRUE(store.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {0, 0, 0},
                               QStringLiteral("KEPT")));
    EXPECT_EQ(markCount(store.changeGeneration()), 42);
    VLDatabase db;
    ASSERT_TRUE(db.openReadOnly(path));
    EXPECT_EQ(schemaNames(db, QStringLiteral("trigger")), QStringList());
}

// The child of aKilledWriterLeavesEveryCommittedEvent: stores events one
// commit each, says so, and waits to be killed.
TEST_F(eventStoreFile, killedWriterHelper)
{
    const QByteArray target = qgetenv("ORBILO_EVENT_STORE_CHILD");
    if (target.isEmpty())
        GTEST_SKIP() << "run by aKilledWriterLeavesEveryCommittedEvent";
    OBLEventDBManager store(QString::fromUtf8(target));
    for (const char* uuid : {"A", "B", "C"})
        ASSERT_TRUE(store.addEvents({manualEvent(QString::fromLatin1(uuid), 1)}));
    std::fputs("stored\n", stdout);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

// Commits wait for no sync of their own, and a writer killed at once after
// them still leaves each in a file that opens.
TEST_F(eventStoreFile, aKilledWriterLeavesEveryCommittedEvent)
{
    const QString file = homePath() + QStringLiteral("/OBLEventDB.db");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORBILO_EVENT_STORE_CHILD"), file);
    const QString childTemp = homePath() + QStringLiteral("/child-tmp");
    ASSERT_TRUE(QDir().mkpath(childTemp));
    environment.insert(QStringLiteral("TMPDIR"), childTemp);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=eventStoreFile.killedWriterHelper")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    while (!output.contains("stored\n") && child.waitForReadyRead(30'000))
        output += child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("stored\n")) << output.toStdString();
    child.kill(); // SIGKILL
    child.waitForFinished();

    OBLEventDBManager store(file);
    EXPECT_EQ(rowCount(file, QStringLiteral("SELECT count(*) FROM tEvents")), 3);
    for (const char* uuid : {"A", "B", "C"}) {
        const auto event = store.queryEventByUUID(QString::fromLatin1(uuid));
        ASSERT_NE(event, nullptr) << uuid;
        EXPECT_EQ(event->name(), QStringLiteral("name ") + QString::fromLatin1(uuid));
    }
    EXPECT_TRUE(QDir(homePath()).entryList({QStringLiteral("OBLEventDB.db.broken-*")}).isEmpty());
}
