#include "PCDBFile.h"

#include "OBLError.h"
#include "OBLLocalTime.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// The fields whose texts many records share: those of a folder, a phone, a
// class, an album or its artist, a place. Their texts are taken from a
// reader's cache when it has one.
constexpr const char* kSharedTextFields[] = {
    "mediaParentID", "mediaRootID", "mediaProtocol",      "mediaClass",          "mediaAlbum",       "mediaArtist",
    "mediaGenre",    "mediaRes",    "mediaMonthYearDate", "mediaCityAndCountry", "mediaReleaseDate",
};

// Whether each field, in field order, is one of those.
const QList<bool>& sharedTextOfFields()
{
    static const QList<bool> shared = [] {
        QList<bool> list;
        PCMediaFields probe;
        PCMediaFields::forEach(probe, [&](const char* name, auto&) {
            list.append(std::any_of(std::begin(kSharedTextFields), std::end(kSharedTextFields),
                                    [name](const char* field) { return std::strcmp(field, name) == 0; }));
        });
        return list;
    }();
    return shared;
}

// How one row is read: the dates' kind, and the cache the shared texts come
// through (null: none).
struct RowReading
{
    PCDBFile::Dates dates = PCDBFile::Dates::Local;
    VLTextCache* texts = nullptr;
    bool sharedText = false;
};

// The result set reads NULL as the null text and any stored text (also an
// empty one) as a text that is not null: one look at the column, not two.
void readColumn(const VLResultSet& rows, int index, std::optional<QString>& field, const RowReading& reading)
{
    QString text = reading.texts && reading.sharedText ? rows.stringForColumnIndex(index, *reading.texts)
                                                       : rows.stringForColumnIndex(index);
    if (text.isNull())
        field = std::nullopt;
    else
        field = std::move(text);
}
void readColumn(const VLResultSet& rows, int index, std::optional<qint64>& field, const RowReading&)
{
    field = rows.columnIsNull(index) ? std::nullopt : std::optional(rows.longLongIntForColumnIndex(index));
}
void readColumn(const VLResultSet& rows, int index, std::optional<qint32>& field, const RowReading&)
{
    field = rows.columnIsNull(index) ? std::nullopt : std::optional(rows.intForColumnIndex(index));
}
void readColumn(const VLResultSet& rows, int index, std::optional<double>& field, const RowReading&)
{
    field = rows.columnIsNull(index) ? std::nullopt : std::optional(rows.doubleForColumnIndex(index));
}
// Real seconds since 1970 to the millisecond, as the result set reads a
// date, made a local date without the C library's zone set-up per date.
void readColumn(const VLResultSet& rows, int index, std::optional<QDateTime>& field, const RowReading& reading)
{
    const PCDBFile::Dates dates = reading.dates;
    if (rows.columnIsNull(index)) {
        field = std::nullopt;
        return;
    }
    const qint64 msecs = std::llround(rows.doubleForColumnIndex(index) * 1000.0);
    field = dates == PCDBFile::Dates::Instants ? QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)
                                               : OBLLocalTime::fromMSecsSinceEpoch(msecs);
}

QVariant pathKeyOf(const PCMediaFields& fields)
{
    return fields.mediaPath ? QVariant(PCMediaFile::pathKey(*fields.mediaPath)) : QVariant();
}

} // namespace

PCDBFile::PCDBFile(const PCContextPtr& context, qint64 objectID, PCMediaFields fields)
    : m_context(context), m_objectID(objectID), m_fields(std::move(fields))
{
}

const QString& PCDBFile::tableName()
{
    static const QString name = QStringLiteral("MediaFile");
    return name;
}

const QStringList& PCDBFile::columnNames()
{
    static const QStringList names = [] {
        QStringList list;
        PCMediaFields probe;
        PCMediaFields::forEach(probe, [&](const char* name, auto&) { list.append(QLatin1StringView(name)); });
        return list;
    }();
    return names;
}

const QString& PCDBFile::pathKeyColumn()
{
    static const QString name = QStringLiteral("mediaPathKey");
    return name;
}

const QString& PCDBFile::selectColumns()
{
    static const QString columns = QStringLiteral("id, ") + columnNames().join(QStringLiteral(", "));
    return columns;
}

PCMediaFields PCDBFile::readRow(const VLResultSet& rows, Dates dates, VLTextCache* texts)
{
    const QList<bool>& shared = sharedTextOfFields();
    PCMediaFields fields;
    RowReading reading{dates, texts};
    int index = 1;
    PCMediaFields::forEach(fields, [&](const char*, auto& field) {
        reading.sharedText = shared.at(index - 1);
        readColumn(rows, index, field, reading);
        ++index;
    });
    return fields;
}

QList<int> PCDBFile::columnsOfFields(const QStringList& names)
{
    QList<int> columns;
    for (const QString& field : columnNames()) {
        const qsizetype at = names.indexOf(field);
        columns.append(at < 0 ? -1 : int(at) + 1);
    }
    return columns;
}

PCMediaFields PCDBFile::readRow(const VLResultSet& rows, const QList<int>& columnsOfFields, Dates dates,
                                VLTextCache* texts)
{
    const QList<bool>& shared = sharedTextOfFields();
    PCMediaFields fields;
    RowReading reading{dates, texts};
    int field = 0;
    PCMediaFields::forEach(fields, [&](const char*, auto& value) {
        const int column = columnsOfFields.value(field, -1);
        reading.sharedText = shared.at(field);
        ++field;
        if (column > 0)
            readColumn(rows, column, value, reading);
    });
    return fields;
}

QVariantList PCDBFile::boundValues(const PCMediaFields& fields)
{
    QVariantList values;
    values.reserve(29);
    PCMediaFields::forEach(fields, [&](const char*, const auto& field) {
        values.append(field ? QVariant::fromValue(*field) : QVariant());
    });
    values.append(pathKeyOf(fields));
    return values;
}

void PCDBFile::bindValues(VLBindings& bindings, const PCMediaFields& fields)
{
    PCMediaFields::forEach(fields, [&](const char*, const auto& field) { bindings.bind(field); });
    if (fields.mediaPath)
        bindings.bind(PCMediaFile::pathKey(*fields.mediaPath));
    else
        bindings.bindNull();
}

void PCDBFile::setFields(const PCMediaFields& fields)
{
    const std::scoped_lock lock(m_mutex);
    m_fields = fields;
    writeFields(columnNames());
}

void PCDBFile::writeFields(const QStringList& names)
{
    if (m_objectID == 0)
        return;
    const PCContextPtr context = m_context.lock();
    if (!context)
        return;
    const auto contextLock = context->lock();
    VLDatabase* db = context->database();
    OBLError error;
    if (!db || !context->beginChange(&error)) {
        PCLogControl::outputLog("PCDBFile write failed:%s", qPrintable(error.localizedDescription()));
        return;
    }
    if (names == columnNames()) {
        // A whole record is written each time a changed file is read again.
        static const VLStatementKey updateAll([] {
            QStringList assignments;
            for (const QString& name : columnNames())
                assignments.append(name + QStringLiteral(" = ?"));
            assignments.append(pathKeyColumn() + QStringLiteral(" = ?"));
            return QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(tableName(), assignments.join(u", "));
        }());
        if (!db->executeUpdate(updateAll, [this](VLBindings& bindings) {
                bindValues(bindings, m_fields);
                bindings.bind(m_objectID);
            }))
            PCLogControl::outputLog("PCDBFile write failed:%s", qPrintable(db->lastErrorMessage()));
        return;
    }
    QStringList assignments;
    QVariantList values;
    for (const QString& name : names) {
        assignments.append(name + QStringLiteral(" = ?"));
        values.append(m_fields.value(name));
        if (name == u"mediaPath") {
            assignments.append(pathKeyColumn() + QStringLiteral(" = ?"));
            values.append(pathKeyOf(m_fields));
        }
    }
    values.append(m_objectID);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(tableName(), assignments.join(u", "));
    if (!db->executeUpdate(sql, values))
        PCLogControl::outputLog("PCDBFile write failed:%s", qPrintable(db->lastErrorMessage()));
}
