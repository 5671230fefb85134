// Calendra's phone side on a scripted calendar IO: the queued form and the
// asynchronous ones the engine does not call. A queued event finds its
// record again through the text of the record's GUID.
#include "Basilo.h"
#include "CalendarStore.h"
#include "PCIO_Item.h"
#include "PHIO_Sub_Cal.h"
#include "QXUtility.h"

#include "IQXDeivceIO.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSPSCalEvent.h"

#include <QTimeZone>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

namespace {

using EventList = QList<std::shared_ptr<WSPSCalEvent>>;

class ScriptedCalendarIO : public IQXDeivceIO
{
public:
    std::any getDeviceInfo() override { return {}; }
    QString getDeviceUUID() override { return QStringLiteral("phone"); }
    QXVerInfo* getLastVersion(qint32) override { return nullptr; }
    QXVerInfo* getRecordVersion(qint64) override { return nullptr; }
    std::any getRecord(qint64) override { return {}; }
    std::any addRecord(const std::any&) override { return {}; }
    std::any removeRecord(qint64) override { return {}; }
    std::any editRecord(const std::any&) override { return {}; }
    std::any getList() override { return events; }
    std::optional<OBLError> getLastError() override { return std::nullopt; }
    void prepareForSyncing() override {}
    QDateTime endSyncing(const std::any&) override { return {}; }
    QString accountType() override { return QStringLiteral("com.zelto.vorl"); }
    QString accountName() override { return QStringLiteral("PC Sync"); }
    bool isDeviceReset() override { return false; }
    QString instanceID() override { return {}; }
    bool resetDevice(const std::shared_ptr<DCDevice>&) override { return true; }
    qint64 calendarID() override { return 3; }

    qint64 addRecordNew(const std::any& record) override
    {
        queue.append(std::any_cast<std::shared_ptr<WSPSCalEvent>>(record));
        return queue.size();
    }
    std::any excute(qint64 command) override
    {
        commands.append(command);
        auto answer = std::make_shared<WSCollectionOfPSCalEvent>();
        answer->setItems(stored);
        return answer;
    }
    QString getTracingInfo() override { return tracing; }
    bool informSyncedEventIDs(const std::any& ids) override
    {
        told.append(std::any_cast<QList<qint64>>(ids));
        return true;
    }

    EventList events;
    EventList queue;
    EventList stored;
    QList<qint64> commands;
    QString tracing;
    QList<QList<qint64>> told;
};

std::shared_ptr<WSPSCalEvent> phoneEvent(qint64 id, const char* stamp, const QString& syncData = {})
{
    auto event = std::make_shared<WSPSCalEvent>();
    event->setID(id);
    event->setLDTStart(1717243200000);
    event->setLDTEnd(1717246800000);
    event->setLastUpdatetime(QString::fromLatin1(stamp));
    if (!syncData.isNull())
        event->setSSyncData3(syncData);
    return event;
}

PCIO_ItemPtr lunch()
{
    CalendarEvent event;
    event.uid = QStringLiteral("lunch-uid");
    event.title = QStringLiteral("Lunch");
    event.start = QDateTime::fromMSecsSinceEpoch(1717243200000, QTimeZone::utc());
    event.end = QDateTime::fromMSecsSinceEpoch(1717246800000, QTimeZone::utc());
    auto item = std::make_shared<PCIO_Item>();
    item->item = event;
    return item;
}

QxBackItem recordOf(const QString& uid)
{
    QxBackItem record;
    unsigned char guid[16] = {};
    Basilo::getGUID(guid, uid);
    std::memcpy(record.guidPC(), guid, sizeof guid);
    return record;
}

QString guidTextOf(const QString& uid)
{
    unsigned char guid[16] = {};
    Basilo::getGUID(guid, uid);
    return Basilo::getGUIDString(guid);
}

TEST(CalendraPhoneSide, QueuedAndAsynchronousFormsQueueTheEventWithItsMark)
{
    ScriptedCalendarIO io;
    PHIO_Sub_Cal side(&io);
    const QString mark = guidTextOf(QStringLiteral("lunch-uid"));
    ASSERT_EQ(mark.size(), 32);
    struct Form
    {
        const char* name;
        std::function<qint64(QxBackItem*)> call;
        qint64 expectedPhoneId;
        bool marked;
    } forms[] = {
        {"add", [&](QxBackItem* r) { return side.f_AddEx(lunch(), r); }, 0, false},
        {"async add", [&](QxBackItem* r) { return side.f_ASyncAddEx(lunch(), r); }, 0, true},
        {"async set", [&](QxBackItem* r) { return side.f_ASyncSetEx(lunch(), 41, 0, r); }, 41, true},
    };
    for (const Form& form : forms) {
        QxBackItem record = recordOf(QStringLiteral("lunch-uid"));
        ASSERT_EQ(form.call(&record), 0) << form.name;
        EXPECT_EQ(record.nIDPH, form.expectedPhoneId) << form.name;
        const auto queued = io.queue.last();
        EXPECT_EQ(queued->sTitle(), QStringLiteral("Lunch")) << form.name;
        EXPECT_EQ(queued->lCalendarID(), 3) << form.name;
        if (form.expectedPhoneId > 0) {
            EXPECT_EQ(queued->ID(), form.expectedPhoneId) << form.name;
        }
        EXPECT_EQ(queued->sSyncData3(), form.marked ? mark : QString()) << form.name;
    }
    // Not an event of the store: nothing queued.
    QxBackItem record;
    EXPECT_EQ(side.f_ASyncAddEx(std::any(QStringLiteral("no event")), &record), -1);
    EXPECT_EQ(io.queue.size(), 3);

    io.stored = {phoneEvent(50, "2024-06-01 12:00:07"), phoneEvent(51, "2024-06-01 12:00:08")};
    QxBackItem records[3];
    EXPECT_EQ(side.f_GetAddData(records, 3), 2);
    EXPECT_EQ(io.commands, (QList<qint64>{0}));
    EXPECT_EQ(records[1].nIDPH, 51);
    // To the second: an event added in a batch does not look changed later.
    EXPECT_EQ(records[1].ldtPH, QDateTime(QDate(2024, 6, 1), QTime(12, 0, 8), QTimeZone::utc()).toMSecsSinceEpoch());
}

TEST(CalendraPhoneSide, AsynchronousEditListCompletesQueuedAddsByTheirMarkAndTellsTracedIds)
{
    ScriptedCalendarIO io;
    PHIO_Sub_Cal side(&io);
    io.events = EventList{phoneEvent(60, "2024-06-01 12:00:09", guidTextOf(QStringLiteral("lunch-uid"))),
                          phoneEvent(61, "2024-06-01 12:00:10"),
                          phoneEvent(62, "2024-06-01 12:00:11", guidTextOf(QStringLiteral("other-uid")))};
    io.tracing = QStringLiteral("60,x,0,1\n61,x,1,0\n63,x,1,0\nshort,line\n");
    QXBackList stored(3);
    QxBackItem queued = recordOf(QStringLiteral("lunch-uid"));
    queued.ldtPH = -1;
    // Completed before: its mark matches no longer.
    QxBackItem known = recordOf(QStringLiteral("other-uid"));
    known.nIDPH = 61;
    known.ldtPH = 5;
    stored.f_AddItem(&queued);
    stored.f_AddItem(&known);
    bool edited = false;
    const auto list = side.f_ASyncGetEditList(&stored, &edited);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->f_Count(), 3);
    EXPECT_TRUE(edited);
    EXPECT_EQ(stored.f_GetBackByIndex(0)->nIDPH, 60);
    EXPECT_EQ(stored.f_GetBackByIndex(0)->ldtPH, f_TimeWithSTR(QStringLiteral("2024-06-01 12:00:09")));
    EXPECT_EQ(stored.f_GetBackByIndex(1)->nIDPH, 61);
    EXPECT_EQ(stored.f_GetBackByIndex(1)->ldtPH, 5);
    EXPECT_EQ(io.told, (QList<QList<qint64>>{{60}, {61}}));

    // Nothing completed: nothing told.
    io.told.clear();
    edited = false;
    ASSERT_NE(side.f_ASyncGetEditList(&stored, &edited), nullptr);
    EXPECT_FALSE(edited);
    EXPECT_TRUE(io.told.isEmpty());
}

} // namespace
