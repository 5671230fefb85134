// Calendra's PC side over a calendar folder: rows of series and moved
// occurrences, their versions, deletions that keep moved occurrences,
// writes that report failure, and the choice of calendar.
#include "PCIO_Sub_Cal.h"

#include "Basilo.h"
#include "PCIO_Item.h"
#include "WSPSCalEvent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QDateTime instant(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

// A weekly series of ten, its fourth occurrence moved an hour later (and
// stamped after the series), and an event outside the year.
const char kHome[] = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Someone//Else//EN
X-WR-CALNAME:Home
BEGIN:VEVENT
UID:series-1
DTSTAMP:20260101T100000Z
DTSTART:20260302T180000Z
DTEND:20260302T193000Z
RRULE:FREQ=WEEKLY;COUNT=10
SUMMARY:Choir
END:VEVENT
BEGIN:VEVENT
UID:series-1
DTSTAMP:20260105T100000Z
RECURRENCE-ID:20260323T180000Z
DTSTART:20260323T190000Z
DTEND:20260323T203000Z
SUMMARY:Choir
END:VEVENT
BEGIN:VEVENT
UID:old-1
DTSTAMP:20250101T100000Z
DTSTART:20250302T180000Z
DTEND:20250302T193000Z
SUMMARY:Last year
END:VEVENT
END:VCALENDAR
)";

class CalendraStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        io.f_SetSyncPeriod(instant("2026-01-01T00:00:00Z"), instant("2026-12-31T23:59:59Z"));
    }
    void write(const QString& name, const QByteArray& data)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    QByteArray read(const QString& name)
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QList<CalendarEvent> stored(const QString& calendar)
    {
        return CalendarStore(dir.path())
            .events(calendar, instant("2026-01-01T00:00:00Z"), instant("2026-12-31T23:59:59Z"))
            .value_or(QList<CalendarEvent>());
    }

    QTemporaryDir dir;
    PCIO_Sub_Cal io{dir.path()};
};

TEST_F(CalendraStoreTest, seriesAndMovedOccurrenceAreTwoRows)
{
    write(QStringLiteral("home.ics"), kHome);
    const auto list = io.f_GetEditList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->f_Count(), 2);
    unsigned char guid[16] = {};
    Basilo::getGUID(guid, QStringLiteral("series-1"));
    const QxBackItem* series = list->f_GetBackByIndex(0);
    const QxBackItem* moved = list->f_GetBackByIndex(1);
    EXPECT_EQ(std::memcmp(series->guidPC(), guid, 16), 0);
    EXPECT_EQ(std::memcmp(moved->guidPC(), guid, 16), 0);
    // The series' version is the later stamp of it and its moved occurrence.
    EXPECT_EQ(series->ldtPC, instant("2026-01-05T10:00:00Z").toMSecsSinceEpoch());
    EXPECT_EQ(series->occurrenceTime, 0);
    EXPECT_EQ(moved->occurrenceTime, instant("2026-03-23T18:00:00Z").toMSecsSinceEpoch());

    const auto item = std::any_cast<PCIO_ItemPtr>(io.f_Get(0, 0));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->exceptDates, QList<QDateTime>{instant("2026-03-23T18:00:00Z")});
    EXPECT_FALSE(io.f_Get(0, 2).has_value());
}

TEST_F(CalendraStoreTest, deletingSeriesKeepsItsMovedOccurrence)
{
    write(QStringLiteral("home.ics"), kHome);
    ASSERT_TRUE(io.f_GetEditList());
    EXPECT_EQ(io.f_Del(0, 0), 0);
    // The run's changes are written at the end of its pass.
    ASSERT_TRUE(io.f_Commit());
    const auto left = stored(QStringLiteral("home"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.first().detached);
    EXPECT_EQ(left.first().start, instant("2026-03-23T19:00:00Z"));
    EXPECT_EQ(io.f_Del(0, 9), 0); // beyond the rows: nothing
}

TEST_F(CalendraStoreTest, noCalendarIsAFailedReadAnEmptyOneAnEmptyList)
{
    EXPECT_FALSE(io.f_GetEditList());
    CalendarStore(dir.path()).createCalendar(QStringLiteral("empty"), QStringLiteral("Empty"));
    PCIO_Sub_Cal fresh(dir.path());
    const auto list = fresh.f_GetEditList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->f_Count(), 0);
}

TEST_F(CalendraStoreTest, readOnlyCalendarIsPassedOverAndNoTestEventStays)
{
    write(QStringLiteral("a-shared.ics"), kHome);
    QFile::setPermissions(dir.filePath(QStringLiteral("a-shared.ics")), QFile::ReadOwner);
    const QByteArray shared = read(QStringLiteral("a-shared.ics"));
    CalendarStore(dir.path()).createCalendar(QStringLiteral("b-mine"), QStringLiteral("Mine"));
    ASSERT_TRUE(io.initCalendar());
    EXPECT_EQ(io.calendarUid(), QStringLiteral("b-mine"));
    EXPECT_EQ(read(QStringLiteral("a-shared.ics")), shared);
    EXPECT_TRUE(stored(QStringLiteral("b-mine")).isEmpty());
    const auto probe = CalendarStore(dir.path()).events(QStringLiteral("b-mine"), instant("1969-12-31T00:00:00Z"),
                                                        instant("1970-01-02T00:00:00Z"));
    ASSERT_TRUE(probe);
    EXPECT_TRUE(probe->isEmpty());
    QFile::setPermissions(dir.filePath(QStringLiteral("a-shared.ics")), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(CalendraStoreTest, writesReportFailureAndAChangeNeverLosesTheEvent)
{
    write(QStringLiteral("home.ics"), kHome);
    ASSERT_TRUE(io.f_GetEditList());
    auto phone = std::make_shared<WSPSCalEvent>();
    phone->setSTitle(QStringLiteral("Dentist"));
    phone->setLDTStart(instant("2026-06-01T09:00:00Z").toMSecsSinceEpoch());
    phone->setSDuration(QStringLiteral("P3600S"));

    QxBackItem added;
    ASSERT_EQ(io.f_Add(phone, &added), 0);
    EXPECT_GT(added.ldtPC, 0);
    ASSERT_TRUE(io.f_Commit());
    const auto afterAdd = stored(QStringLiteral("home"));
    const auto dentist = std::find_if(afterAdd.cbegin(), afterAdd.cend(),
                                      [](const CalendarEvent& e) { return e.title == QStringLiteral("Dentist"); });
    ASSERT_NE(dentist, afterAdd.cend());
    EXPECT_EQ(dentist->start.secsTo(dentist->end), 3600);
    unsigned char guid[16] = {};
    Basilo::getGUID(guid, dentist->uid);
    EXPECT_EQ(std::memcmp(added.guidPC(), guid, 16), 0);

    // The calendar stops taking events: both writes fail, nothing is lost.
    QFile::setPermissions(dir.filePath(QStringLiteral("home.ics")), QFile::ReadOwner);
    const QByteArray before = read(QStringLiteral("home.ics"));
    QxBackItem record;
    EXPECT_NE(io.f_Add(phone, &record), 0);
    EXPECT_NE(io.f_Set(phone, 0, 0, &record), 0);
    EXPECT_NE(io.f_Del(0, 0), 0);
    EXPECT_TRUE(io.f_Commit());
    EXPECT_EQ(read(QStringLiteral("home.ics")), before);
    QFile::setPermissions(dir.filePath(QStringLiteral("home.ics")), QFile::ReadOwner | QFile::WriteOwner);

    // A change replaces the row: the new form in, the old series out.
    EXPECT_EQ(io.f_Set(phone, 0, 0, &record), 0);
    ASSERT_TRUE(io.f_Commit());
    const auto afterSet = stored(QStringLiteral("home"));
    EXPECT_EQ(std::count_if(afterSet.cbegin(), afterSet.cend(),
                            [](const CalendarEvent& e) { return e.title == QStringLiteral("Dentist"); }),
              2);
    EXPECT_EQ(std::count_if(afterSet.cbegin(), afterSet.cend(),
                            [](const CalendarEvent& e) { return e.title == QStringLiteral("Choir"); }),
              1); // the moved occurrence stays
}

TEST_F(CalendraStoreTest, firstSyncMatchesByTitleLocationAndTimes)
{
    write(QStringLiteral("home.ics"), kHome);
    ASSERT_TRUE(io.f_GetEditList());
    struct Case
    {
        const char* name;
        const char* title;
        qint64 end;
        const char* duration;
        qint64 expected;
    };
    const qint64 start = instant("2026-03-02T18:00:00Z").toMSecsSinceEpoch();
    const Case cases[] = {
        {"same times", "Choir", start + 5400000, "", 0},
        {"duration instead of end", "Choir", 0, "P5400S", 0},
        {"other duration", "Choir", 0, "P3600S", -1},
        {"other title", "Band", start + 5400000, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto phone = std::make_shared<WSPSCalEvent>();
        phone->setSTitle(QString::fromLatin1(c.title));
        phone->setLDTStart(start);
        phone->setLDTEnd(c.end);
        phone->setSDuration(QString::fromLatin1(c.duration));
        EXPECT_EQ(io.f_FindItem(phone, nullptr), c.expected);
    }
    // A row already matched is passed over.
    QXBackList used(2);
    QxBackItem taken;
    ASSERT_TRUE(used.f_AddItem(&taken));
    used.f_GetBackByIndex(0)->nUse = 1;
    auto phone = std::make_shared<WSPSCalEvent>();
    phone->setSTitle(QStringLiteral("Choir"));
    phone->setLDTStart(start);
    phone->setLDTEnd(start + 5400000);
    EXPECT_EQ(io.f_FindItem(phone, &used), -1);
}

} // namespace
