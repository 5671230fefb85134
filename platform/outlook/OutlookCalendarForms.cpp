#include "OutlookCalendarForms.h"

#include "OutlookScriptReader.h"
#include "OutlookStore.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

#include <array>

namespace OutlookCalendarForms {

constexpr quint32 cc(const char (&c)[5])
{
    return ScriptDescriptor::fourCharCode(c);
}

const QString calTell = QStringLiteral("tell application \"Microsoft Outlook\"");
const QString calEndTell = QStringLiteral("\nend tell");
const QString ofOutlook = QStringLiteral(" of application \"Microsoft Outlook\"");

// The properties of one event, in the order the single read asks them.
const std::array<const char*, 15> properties{"subject",       "location",     "content",       "start time",
                                             "end time",      "reminder time", "has reminder", "all day flag",
                                             "is occurrence", "recurrence id", "master",       "recurrence",
                                             "modification date", "id",        "timezone"};

struct Term
{
    const char* word;
    const char* code;
};

constexpr std::array<Term, 6> recurrenceTypes{{{"daily", "eRdp"},
                                               {"weekly", "eRwp"},
                                               {"absolute monthly", "eRam"},
                                               {"relative monthly", "eRrm"},
                                               {"absolute yearly", "eRay"},
                                               {"relative yearly", "eRry"}}};
constexpr std::array<Term, 7> weekDays{{{"sunday", "rDSu"},
                                        {"monday", "rDMo"},
                                        {"tuesday", "rDTu"},
                                        {"wednesday", "rDWe"},
                                        {"thursday", "rDTh"},
                                        {"friday", "rDFr"},
                                        {"saturday", "rDSa"}}};

ScriptDescriptorPtr missing()
{
    return ScriptDescriptor::enumerator(cc("msng"));
}

ScriptDescriptorPtr dateOf(const QJsonValue& msecs)
{
    return msecs.isDouble() ? ScriptDescriptor::longDate(QDateTime::fromMSecsSinceEpoch(qint64(msecs.toDouble())))
                            : missing();
}

ScriptDescriptorPtr recurrenceOf(const QJsonValue& value)
{
    if (!value.isObject())
        return missing();
    const QJsonObject rule = value.toObject();
    QHash<quint32, ScriptDescriptorPtr> fields;
    for (const Term& type : recurrenceTypes) {
        if (rule.value(QStringLiteral("recurrence type")).toString() == QLatin1String(type.word)) {
            char code[5] = {type.code[0], type.code[1], type.code[2], type.code[3], 0};
            fields.insert(cc("ReTy"), ScriptDescriptor::enumerator(ScriptDescriptor::fourCharCode(code)));
        }
    }
    const auto integer = [&](const char* name, quint32 key) {
        if (rule.contains(QLatin1String(name)))
            fields.insert(key, ScriptDescriptor::integer(rule.value(QLatin1String(name)).toInt()));
    };
    integer("occurrence interval", cc("ReOi"));
    integer("day of month", cc("ReDM"));
    integer("month number", cc("ReMN"));
    integer("ordinal", cc("ReOr"));
    if (rule.value(QStringLiteral("days of week")).isObject()) {
        const QJsonObject days = rule.value(QStringLiteral("days of week")).toObject();
        QHash<quint32, ScriptDescriptorPtr> flags;
        for (const Term& day : weekDays) {
            char code[5] = {day.code[0], day.code[1], day.code[2], day.code[3], 0};
            flags.insert(ScriptDescriptor::fourCharCode(code), ScriptDescriptor::boolean(days.value(QLatin1String(day.word)).toBool()));
        }
        fields.insert(cc("ReDw"), ScriptDescriptor::record(flags));
    }
    const QString endType = rule.value(QStringLiteral("end type")).toString();
    if (endType == u"end date type")
        fields.insert(cc("ReED"), ScriptDescriptor::record({{cc("pEnT"), ScriptDescriptor::enumerator(cc("eEDt"))},
                                                            {cc("peDa"), dateOf(rule.value(QStringLiteral("data")))}}));
    else if (endType == u"end numbered type")
        fields.insert(cc("ReED"), ScriptDescriptor::record({{cc("pEnT"), ScriptDescriptor::enumerator(cc("eENt"))},
                                                            {cc("peDa"), ScriptDescriptor::integer(rule.value(QStringLiteral("data")).toInt())}}));
    else
        fields.insert(cc("ReED"), ScriptDescriptor::record({{cc("pEnT"), ScriptDescriptor::enumerator(cc("eNEt"))}}));
    return ScriptDescriptor::record(fields);
}

// One property of an event as Outlook answers it.
ScriptDescriptorPtr valueOf(const OutlookEvent& event, const QString& name)
{
    const QJsonValue value = event.values.value(name);
    if (name == u"id")
        return ScriptDescriptor::integer(qint32(event.id));
    if (name == u"modification date")
        return dateOf(double(event.modified));
    if (name == u"start time" || name == u"end time" || name == u"recurrence id")
        return dateOf(value);
    if (name == u"reminder time")
        return ScriptDescriptor::integer(value.toInt());
    if (name == u"has reminder" || name == u"all day flag" || name == u"is occurrence")
        return ScriptDescriptor::boolean(value.toBool());
    if (name == u"master")
        return value.isDouble() ? ScriptDescriptor::record({{cc("seld"), ScriptDescriptor::integer(value.toInt())}}) : missing();
    if (name == u"recurrence")
        return recurrenceOf(value);
    return value.isString() && !value.toString().isEmpty() ? ScriptDescriptor::text(value.toString()) : missing();
}

// Whole-calendar lists, "name of calendar events" each, in the order and
// with the separators of the text.
ScriptDescriptorPtr columns(OutlookStore& store, const QStringList& names)
{
    const auto events = store.events();
    if (!events)
        return nullptr;
    QList<ScriptDescriptorPtr> lists;
    for (const QString& name : names) {
        QList<ScriptDescriptorPtr> column;
        for (const OutlookEvent& event : *events)
            column.append(valueOf(event, name));
        lists.append(ScriptDescriptor::list(column));
    }
    return ScriptDescriptor::list(lists);
}

const QString fullListText = calTell + QStringLiteral(
    "\nreturn{subject of calendar events,location of calendar events,icalendar data of calendar events,start time of "
    "calendar events, end time of calendar events, reminder time of calendar events, has reminder of calendar events, all "
    "day flag of calendar events,is occurrence of calendar events,recurrence id of calendar events,master of calendar "
    "events,recurrence of calendar events,modification date of calendar events,id of calendar events, timezone of "
    "calendar events }") + calEndTell;
const QStringList fullListNames{"subject",       "location",     "icalendar data", "start time",    "end time",
                                "reminder time", "has reminder", "all day flag",   "is occurrence", "recurrence id",
                                "master",        "recurrence",   "modification date", "id",         "timezone"};
const QString classicListText = calTell + QStringLiteral(
    "\nreturn{modification date of calendar events,id of calendar events,start time of calendar events,end time of "
    "calendar events, recurrence of calendar events, icalendar data of calendar events, is occurrence of calendar events, "
    "recurrence id of calendar events, master of calendar events, icalendar data of calendar events}") + calEndTell;
const QStringList classicListNames{"modification date", "id",            "start time",    "end time", "recurrence",
                                   "icalendar data",    "is occurrence", "recurrence id", "master",   "icalendar data"};

QString readOneTail()
{
    QString tail = QStringLiteral("\nset apros to properties of aCalendar\nreturn{");
    for (std::size_t k = 0; k < properties.size(); ++k)
        tail += (k ? QStringLiteral(",") : QString()) + QLatin1String(properties[k]) + QStringLiteral(" of apros");
    return tail + u'}' + calEndTell;
}

// ---- The record text of an event -------------------------------------------

// "date" then a quoted date: the script form the plug-in writes, or the
// user's short form.
bool readDate(OutlookScriptReader& reader, qint64* msecs)
{
    const qsizetype start = reader.position();
    QString text;
    if (!reader.word(QLatin1StringView("date")))
        return false;
    reader.word(QLatin1StringView(" "));
    if (!reader.stringLiteral(&text)) {
        reader.reset(start);
        return false;
    }
    QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid()) {
        when = QLocale().toDateTime(text, QLocale::ShortFormat);
        if (when.isValid() && when.date().year() < 1970)
            when = when.addYears(100);
    }
    if (!when.isValid()) {
        reader.reset(start);
        return false;
    }
    *msecs = when.toMSecsSinceEpoch();
    return true;
}

// "{name:value,...}" into an object: texts, dates (ms), integers, true and
// false, nested records, and bare words (enumerators).
bool readRecord(OutlookScriptReader& reader, QJsonObject* record)
{
    if (!reader.word(QLatin1StringView("{")))
        return false;
    QJsonObject object;
    if (!reader.word(QLatin1StringView("}"))) {
        do {
            const QString rest = reader.rest();
            const qsizetype colon = rest.indexOf(u':');
            if (colon <= 0 || rest.left(colon).contains(u'"') || rest.left(colon).contains(u'{'))
                return false;
            const QString name = rest.left(colon);
            reader.reset(reader.position() + colon + 1);
            QString text;
            qint64 number = 0;
            QJsonObject nested;
            if (reader.stringLiteral(&text)) {
                object.insert(name, text);
            } else if (readDate(reader, &number)) {
                object.insert(name, double(number));
            } else if (reader.word(QLatin1StringView("true"))) {
                object.insert(name, true);
            } else if (reader.word(QLatin1StringView("false"))) {
                object.insert(name, false);
            } else if (const qsizetype at = reader.position();
                       reader.word(QLatin1StringView("-")) && (reader.integer(&number) || (reader.reset(at), false))) {
                object.insert(name, double(-number));
            } else if (reader.integer(&number)) {
                object.insert(name, double(number));
            } else if (readRecord(reader, &nested)) {
                object.insert(name, nested);
            } else {
                const QString after = reader.rest();
                qsizetype end = 0;
                while (end < after.size() && after.at(end) != u',' && after.at(end) != u'}')
                    ++end;
                if (end == 0)
                    return false;
                object.insert(name, after.left(end));
                reader.reset(reader.position() + end);
            }
        } while (reader.word(QLatin1StringView(",")));
        if (!reader.word(QLatin1StringView("}")))
            return false;
    }
    *record = object;
    return true;
}

// The record's recurrence in the stored form: the end flattened.
QJsonObject storedRecurrence(const QJsonObject& written)
{
    QJsonObject rule = written;
    const QJsonObject end = written.value(QStringLiteral("end date")).toObject();
    rule.remove(QStringLiteral("end date"));
    rule.insert(QStringLiteral("end type"), end.value(QStringLiteral("end type")));
    if (end.contains(QStringLiteral("data")))
        rule.insert(QStringLiteral("data"), end.value(QStringLiteral("data")));
    return rule;
}

void apply(OutlookEvent& event, const QJsonObject& record)
{
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (it.key() == u"recurrence")
            event.values.insert(it.key(), storedRecurrence(it.value().toObject()));
        else
            event.values.insert(it.key(), it.value());
    }
}

ScriptDescriptorPtr find(OutlookStore& store, const QString& key, qint64 start, qint64 end)
{
    const auto events = store.events();
    if (!events)
        return nullptr;
    for (qsizetype counter = 0; counter < events->size(); ++counter) {
        const OutlookEvent& event = events->at(counter);
        QString text;
        for (const char* part : {"subject", "location"}) {
            const QString value = event.values.value(QLatin1String(part)).toString();
            text += value;
        }
        if (text == key && qint64(event.values.value(QStringLiteral("start time")).toDouble()) == start
            && qint64(event.values.value(QStringLiteral("end time")).toDouble()) == end)
            return ScriptDescriptor::integer(qint32(counter));
    }
    return ScriptDescriptor::integer(-1);
}

const QString findHead = QStringLiteral(
    "\nset nI to -1\nrepeat with aCalendar in calendar events\nset nI to nI + 1\nset sRt to \"\"\n"
    "if subject of aCalendar is not missing value then\nset sRt to sRt & subject of aCalendar\nend if\n"
    "if location of aCalendar is not missing value then\nset sRt to sRt & location of aCalendar\nend if\nif sRt is ");

} // namespace OutlookCalendarForms

std::optional<ScriptDescriptorPtr> OutlookCalendarAnswer(OutlookStore& store, const QString& script)
{
    using namespace OutlookCalendarForms;
    if (script == fullListText)
        return columns(store, fullListNames);
    if (script == classicListText)
        return columns(store, classicListNames);
    OutlookScriptReader reader(script);
    if (!reader.word(calTell))
        return std::nullopt;
    const qsizetype afterTell = reader.position();
    qint64 id = 0;
    if (reader.word(QLatin1StringView("\nset aCalendar to calendar event id ")) && reader.integer(&id) && reader.word(ofOutlook)) {
        static const QString readOne = readOneTail();
        if (reader.rest() == readOne) {
            const auto event = store.event(id);
            if (!event)
                return ScriptDescriptorPtr();
            QList<ScriptDescriptorPtr> items;
            for (const char* name : properties)
                items.append(valueOf(*event, QLatin1String(name)));
            return ScriptDescriptor::list(items);
        }
        if (reader.rest() == QStringLiteral("\ndelete aCalendar") + calEndTell)
            return store.removeEvent(id) ? ScriptDescriptor::boolean(true) : ScriptDescriptorPtr();
        QJsonObject record;
        if (reader.word(QLatin1StringView("\nset properties of aCalendar to ")) && readRecord(reader, &record)
            && reader.rest() == QStringLiteral("\nreturn {id of aCalendar, modification date of aCalendar, is occurrence of "
                                               "aCalendar, recurrence id of aCalendar, master of aCalendar}") + calEndTell) {
            auto event = store.event(id);
            if (!event)
                return ScriptDescriptorPtr();
            apply(*event, record);
            if (!store.saveEvent(*event))
                return ScriptDescriptorPtr();
            return ScriptDescriptor::list({valueOf(*event, QStringLiteral("id")), valueOf(*event, QStringLiteral("modification date")),
                                           valueOf(*event, QStringLiteral("is occurrence")),
                                           valueOf(*event, QStringLiteral("recurrence id")), valueOf(*event, QStringLiteral("master"))});
        }
        return std::nullopt;
    }
    reader.reset(afterTell);
    QJsonObject record;
    if (reader.word(QLatin1StringView("\nset aCalendar to make new calendar event with properties")) && readRecord(reader, &record)
        && reader.rest() == QStringLiteral("\nreturn {id of aCalendar, modification date of aCalendar}") + calEndTell) {
        OutlookEvent event;
        apply(event, record);
        if (!store.saveEvent(event))
            return ScriptDescriptorPtr();
        return ScriptDescriptor::list({valueOf(event, QStringLiteral("id")), valueOf(event, QStringLiteral("modification date"))});
    }
    reader.reset(afterTell);
    QString key;
    qint64 start = 0;
    qint64 end = 0;
    if (reader.word(findHead) && reader.stringLiteral(&key) && reader.word(QLatin1StringView(" and start time of aCalendar is "))
        && readDate(reader, &start) && reader.word(QLatin1StringView(" and end time of aCalendar is ")) && readDate(reader, &end)
        && reader.rest() == QStringLiteral(" then\nreturn nI\nend if\nend repeat\nreturn -1") + calEndTell)
        return find(store, key, start, end);
    return std::nullopt;
}
