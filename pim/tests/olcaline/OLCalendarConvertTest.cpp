// Outlook's calendar forms: the record text of a phone event (escaped
// titles, reminders, recurrence) and the RRULE of a recurrence record.
#include "OLCalendarConvert.h"

#include "ScriptDescriptor.h"
#include "WSCollectionOfPSReminder.h"
#include "WSPSCalEvent.h"
#include "WSPSReminder.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// 2026-06-01 09:00:00 on this machine's clock: scripts carry local times.
const qint64 kStart = QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::LocalTime).toMSecsSinceEpoch();

std::shared_ptr<WSPSCalEvent> phoneEvent(const QString& title, const QString& rule, std::optional<int> minutes)
{
    auto event = std::make_shared<WSPSCalEvent>();
    event->setSTitle(title);
    event->setLDTStart(kStart);
    event->setLDTEnd(kStart + 3600000);
    event->setSTimeZone(QStringLiteral("UTC"));
    event->setSRRule(rule);
    if (minutes) {
        auto reminder = std::make_shared<WSPSReminder>();
        reminder->setMinutes(*minutes);
        auto reminders = std::make_shared<WSCollectionOfPSReminder>();
        reminders->setReminders(QList<std::shared_ptr<WSPSReminder>>{reminder});
        event->setReminders(reminders);
    }
    return event;
}

TEST(OLCalendarConvert, recordTextOfAPhoneEvent)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<WSPSCalEvent> event;
        QString expected;
    };
    const QString times = QStringLiteral(",start time:date\"2026-06-01 09:00:00\",end time:date\"2026-06-01 10:00:00\","
                                         "all day flag:false");
    const Case cases[] = {
        {"quote, backslash and line break in the title; negative reminder",
         phoneEvent(QStringLiteral("Say \"hi\" \\ now\nplease"), {}, -1),
         QStringLiteral("{subject:\"Say \\\"hi\\\" \\\\ now\nplease\",location:\"\",content:\"\",reminder time:15,"
                        "has reminder:false") + times + u'}'},
        {"no reminders", phoneEvent(QStringLiteral("Plain"), {}, std::nullopt),
         QStringLiteral("{subject:\"Plain\",location:\"\",content:\"\",has reminder:false") + times + u'}'},
        {"last Friday of the month", phoneEvent(QStringLiteral("Review"), QStringLiteral("FREQ=MONTHLY;BYDAY=-1FR"), 10),
         QStringLiteral("{subject:\"Review\",location:\"\",content:\"\",reminder time:10,has reminder:true") + times
             + QStringLiteral(",recurrence:{start date:date\"2026-06-01 09:00:00\",end date:{end type:no end type},"
                              "occurrence interval:1,days of week:{sunday:false,monday:false,tuesday:false,"
                              "wednesday:false,thursday:false,friday:true,saturday:false},ordinal:5,"
                              "recurrence type:relative monthly}}")},
        {"fifteenth of the month, four times", phoneEvent(QStringLiteral("Rent"), QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=15;COUNT=4"), 0),
         QStringLiteral("{subject:\"Rent\",location:\"\",content:\"\",reminder time:0,has reminder:true") + times
             + QStringLiteral(",recurrence:{start date:date\"2026-06-01 09:00:00\",end date:{end type:end numbered type,"
                              "data:4},occurrence interval:1,day of month:15,ordinal:0,"
                              "recurrence type:absolute monthly}}")},
        {"a rule the scheduler refuses", phoneEvent(QStringLiteral("Odd"), QStringLiteral("NOT A RULE"), std::nullopt),
         QStringLiteral("{subject:\"Odd\",location:\"\",content:\"\",has reminder:false") + times + u'}'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        ff_WSPSCalEvent(text, *c.event);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(OLCalendarConvert, rruleOfARecurrenceRecord)
{
    using SD = ScriptDescriptor;
    const auto days = [](std::initializer_list<const char*> set) {
        QHash<quint32, ScriptDescriptorPtr> flags;
        for (const char* key : {"rDSu", "rDMo", "rDTu", "rDWe", "rDTh", "rDFr", "rDSa"}) {
            const char keyword[5] = {key[0], key[1], key[2], key[3], 0};
            bool on = false;
            for (const char* wanted : set)
                on = on || qstrcmp(wanted, key) == 0;
            flags.insert(SD::fourCharCode(keyword), SD::boolean(on));
        }
        return SD::record(flags);
    };
    const auto endRecord = [](const char (&type)[5], ScriptDescriptorPtr data) {
        QHash<quint32, ScriptDescriptorPtr> fields{{SD::fourCharCode("pEnT"), SD::enumerator(SD::fourCharCode(type))}};
        if (data)
            fields.insert(SD::fourCharCode("peDa"), data);
        return SD::record(fields);
    };
    struct Case
    {
        const char* name;
        QHash<quint32, ScriptDescriptorPtr> fields;
        QString expected;
    };
    const Case cases[] = {
        {"fortnightly Monday and Wednesday",
         {{SD::fourCharCode("ReTy"), SD::enumerator(SD::fourCharCode("eRwp"))}, {SD::fourCharCode("ReOi"), SD::integer(2)},
          {SD::fourCharCode("ReDw"), days({"rDMo", "rDWe"})}},
         QStringLiteral("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;")},
        {"weekly Monday and Wednesday",
         {{SD::fourCharCode("ReTy"), SD::enumerator(SD::fourCharCode("eRwp"))}, {SD::fourCharCode("ReOi"), SD::integer(1)},
          {SD::fourCharCode("ReDw"), days({"rDMo", "rDWe"})}},
         QStringLiteral("FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE;")},
        {"last Friday, four times",
         {{SD::fourCharCode("ReTy"), SD::enumerator(SD::fourCharCode("eRrm"))}, {SD::fourCharCode("ReOi"), SD::integer(1)},
          {SD::fourCharCode("ReOr"), SD::integer(5)}, {SD::fourCharCode("ReDw"), days({"rDFr"})},
          {SD::fourCharCode("ReED"), endRecord("eENt", SD::integer(4))}},
         QStringLiteral("FREQ=MONTHLY;INTERVAL=1;BYDAY=-1FR;COUNT=4;")},
        {"yearly on the 15th of March until a date",
         {{SD::fourCharCode("ReTy"), SD::enumerator(SD::fourCharCode("eRay"))}, {SD::fourCharCode("ReDM"), SD::integer(15)},
          {SD::fourCharCode("ReMN"), SD::integer(3)},
          {SD::fourCharCode("ReED"), endRecord("eEDt", SD::longDate(QDateTime(QDate(2030, 3, 15), QTime(9, 30), Qt::UTC).toLocalTime()))}},
         QStringLiteral("FREQ=YEARLY;BYMONTHDAY=15;BYMONTH=3;UNTIL=20300315T093000Z;")},
        {"daily without end", {{SD::fourCharCode("ReTy"), SD::enumerator(SD::fourCharCode("eRdp"))},
                               {SD::fourCharCode("ReED"), endRecord("eNon", nullptr)}},
         QStringLiteral("FREQ=DAILY;")},
        {"no type", {{SD::fourCharCode("ReOi"), SD::integer(1)}}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ffsf(SD::record(c.fields)).toStdString(), c.expected.toStdString());
    }
    EXPECT_TRUE(ffsf(nullptr).isNull());
}

} // namespace
