#include "QXUtility.h"
#include "IQXDeivceIO.h"
#include "QXBackList.h"

#include "ScriptDescriptor.h"
#include "ScriptHost.h"

#include "PCLogControl.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <cstring>
#include <mutex>

qint64 g_nDC = 0;
qint64 g_LOff = 0;

namespace {

const QDateTime& epoch1904()
{
    static const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}

ScriptDescriptorPtr listItem(const ScriptDescriptorPtr& list, qint64 index)
{
    if (!list || index < 0 || index >= list->count())
        return nullptr;
    return list->item(index + 1);
}

ScriptDescriptorPtr recordField(const ScriptDescriptorPtr& record, quint32 keyword)
{
    if (!record)
        return nullptr;
    return record->field(keyword);
}

bool toBool(const ScriptDescriptorPtr& item)
{
    return item && item->booleanValue();
}

quint32 toType(const ScriptDescriptorPtr& item)
{
    return item ? item->enumeratorValue() : 0;
}

qint32 toInt(const ScriptDescriptorPtr& item)
{
    return item ? item->int32Value() : -1;
}

qint64 toTime(const ScriptDescriptorPtr& item)
{
    return item ? QXLongDateToTime(item->bytes()) : -1;
}

qint64 parseGmt(const QString& text, const QString& format)
{
    // A phone that keeps no stamps sends empty ones by the thousand.
    if (text.isEmpty())
        return 0;
    QDateTime parsed = QDateTime::fromString(text, format);
    if (!parsed.isValid())
        return 0;
    parsed.setTimeSpec(Qt::UTC);
    return parsed.toMSecsSinceEpoch();
}

} // namespace

void QXInitEngineValues()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_nDC = f_TimeWithSTR(QStringLiteral("1904-01-01 00:00:00")) / 1000;
        g_LOff = QDateTime::currentDateTime().offsetFromUtc();
    });
}

ScriptDescriptorPtr f_DoScrip(const QString& script)
{
    if (script.isNull())
        return nullptr;
    return ScriptHost::instance().run(script);
}

bool findOutlook(const QString& bundleIdentifier)
{
    const QString location = ScriptHost::instance().findApplication(bundleIdentifier);
    if (location.isEmpty()) {
        PCLogControl::outputLog("Pimora log: %s not found", qPrintable(bundleIdentifier));
        return false;
    }
    PCLogControl::outputLog("Pimora log: %s found in %s", qPrintable(bundleIdentifier), qPrintable(location));
    return true;
}

bool f_GetEDBOOL(const ScriptDescriptorPtr& list, qint64 index) { return toBool(listItem(list, index)); }
quint32 f_GetEDTYPE(const ScriptDescriptorPtr& list, qint64 index) { return toType(listItem(list, index)); }
qint32 f_GetEDINT(const ScriptDescriptorPtr& list, qint64 index) { return toInt(listItem(list, index)); }

QString f_GetEDStr(const ScriptDescriptorPtr& list, qint64 index)
{
    const ScriptDescriptorPtr item = listItem(list, index);
    return item ? item->stringValue() : QString();
}

qint64 f_GetEDLDT(const ScriptDescriptorPtr& list, qint64 index) { return toTime(listItem(list, index)); }
bool f_kGetEDBOOL(const ScriptDescriptorPtr& record, quint32 keyword) { return toBool(recordField(record, keyword)); }
quint32 f_kGetEDTYPE(const ScriptDescriptorPtr& record, quint32 keyword) { return toType(recordField(record, keyword)); }
qint32 f_kGetEDINT(const ScriptDescriptorPtr& record, quint32 keyword) { return toInt(recordField(record, keyword)); }
qint64 f_kGetEDLDT(const ScriptDescriptorPtr& record, quint32 keyword) { return toTime(recordField(record, keyword)); }

qint64 QXLongDateToTime(const QByteArray& data)
{
    return QXLongDateToTime(data, QTimeZone::systemTimeZone());
}

qint64 QXLongDateToTime(const QByteArray& data, const QTimeZone& zone)
{
    if (data.size() < 8)
        return -1;
    qint64 seconds = 0;
    std::memcpy(&seconds, data.constData(), sizeof seconds);
    // The value is a local wall time; its offset is the one in force at that
    // wall time (a single offset taken once would be an hour off across a
    // daylight-saving change).
    const QDateTime wallAsUtc = epoch1904().addSecs(seconds);
    const QDateTime local(wallAsUtc.date(), wallAsUtc.time(), zone);
    if (!local.isValid())
        return (g_nDC + seconds - g_LOff) * 1000;
    return local.toMSecsSinceEpoch() / 1000 * 1000;
}

QByteArray QXTimeToLongDate(qint64 engineTime)
{
    return QXTimeToLongDate(engineTime, QTimeZone::systemTimeZone());
}

QByteArray QXTimeToLongDate(qint64 engineTime, const QTimeZone& zone)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(engineTime, zone);
    const QDateTime wallAsUtc(local.date(), local.time(), Qt::UTC);
    const qint64 seconds = epoch1904().secsTo(wallAsUtc);
    QByteArray data(sizeof seconds, '\0');
    std::memcpy(data.data(), &seconds, sizeof seconds);
    return data;
}

qint64 f_local_(qint64 secondsUtc)
{
    return secondsUtc + g_LOff;
}

qint64 f_TimeWithSTR(const QString& text)
{
    // Every phone stamp comes through here, thousands a run: the fixed
    // form is read digit by digit, anything else goes through the parser.
    const auto digits = [&text](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    if (text.size() == 19 && text.at(4) == u'-' && text.at(7) == u'-' && text.at(10) == u' ' && text.at(13) == u':'
        && text.at(16) == u':') {
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        const int hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        if (year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0 && date.isValid() && time.isValid())
            return QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
    }
    return parseGmt(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

qint64 f_DateWithSTR(const QString& text)
{
    return parseGmt(text, QStringLiteral("yyyy-MM-dd"));
}

QString f_STRWithTime(qint64 engineTime)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(engineTime / 1000, Qt::LocalTime);
    const QLocale locale;
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(local.time(), QLocale::ShortFormat);
}

QString f_NewSTR(const QString& text)
{
    return text;
}

QString f_PH_D_S(const QByteArray& data)
{
    return QString::fromLatin1(data.toBase64());
}

QString f_PC_D_S(const QByteArray& data)
{
    if (data.isNull())
        return {};
    return QString::fromLatin1(data.toHex());
}

QString f_PH_PC(const QString& base64)
{
    if (base64.isNull())
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return f_PC_D_S(*decoded);
}

QString f_GetTRUESTR(const QString& text)
{
    if (text.isNull())
        return {};
    // Backslashes first: a text ending in a backslash would otherwise escape
    // the quote that closes the script's string.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return escaped;
}

bool f_IsSameGUID(const unsigned char* a, const unsigned char* b)
{
    if (!a || !b)
        return false;
    return std::memcmp(a, b, 16) == 0;
}

void f_SafeSetObject(QVariantMap* map, const QVariant& object, const QString& key)
{
    if (!map || !object.isValid())
        return;
    map->insert(key, object);
}

QString QXMask(const QString& text)
{
    if (text.isEmpty())
        return {};
    return text.left(1) + QStringLiteral("***");
}

void QXInformTracedEvents(IQXDeivceIO& phone, const QXBackList* stored)
{
    // One comma-separated line per traced event, its id first: events marked
    // in the fourth field are told first, then those marked in the third
    // that the stored list pairs.
    QList<qint64> added;
    QList<qint64> changed;
    for (const QString& line : phone.getTracingInfo().split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u',');
        if (fields.size() < 4)
            continue;
        const qint64 id = fields.at(0).toLongLong();
        if (fields.at(3) == u"1") {
            added.append(id);
        } else if (fields.at(2) == u"1" && stored) {
            for (qint64 i = 0; i < stored->f_Count(); ++i) {
                if (stored->f_GetBackByIndex(i)->nIDPH == id)
                    changed.append(id);
            }
        }
    }
    for (const QList<qint64>& ids : {added, changed}) {
        if (!ids.isEmpty())
            phone.informSyncedEventIDs(ids);
    }
}
