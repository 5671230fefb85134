#include "VLResultSet.h"

#include "VLDatabase.h"

#include <QUtf8StringView>

#include <sqlite3.h>

#include <cmath>

VLResultSet::VLResultSet(VLDatabase* database, sqlite3_stmt* statement, VLCachedStatement* entry)
    : m_database(database), m_statement(statement), m_entry(entry)
{
}

VLResultSet::~VLResultSet()
{
    close();
}

void VLResultSet::close()
{
    if (m_statement && m_database) {
        m_database->m_resultSets.remove(this);
        m_database->release(m_statement, m_entry);
    }
    m_statement = nullptr;
    m_database = nullptr;
}

bool VLResultSet::next()
{
    if (!m_statement)
        return false;
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    m_lastCode = code == SQLITE_DONE ? SQLITE_OK : code;
    return false;
}

int VLResultSet::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

int VLResultSet::columnIndexForName(const QString& name) const
{
    if (!m_statement)
        return -1;
    if (m_columns.isEmpty()) {
        const int count = sqlite3_column_count(m_statement);
        for (int i = 0; i < count; ++i)
            m_columns.insert(QString::fromUtf8(sqlite3_column_name(m_statement, i)).toLower(), i);
    }
    return m_columns.value(name.toLower(), -1);
}

QString VLResultSet::columnNameForIndex(int index) const
{
    return valid(index) ? QString::fromUtf8(sqlite3_column_name(m_statement, index)) : QString();
}

bool VLResultSet::valid(int index) const
{
    return m_statement && index >= 0 && index < sqlite3_column_count(m_statement);
}

bool VLResultSet::columnIsNull(int index) const
{
    return !valid(index) || sqlite3_column_type(m_statement, index) == SQLITE_NULL;
}

QString VLResultSet::stringForColumnIndex(int index) const
{
    if (columnIsNull(index))
        return QString();
    // The text as stored, read through Qt's converter: asking SQLite for a
    // UTF-16 copy cost a second conversion and buffer per value. A stored
    // text that is not plain UTF-8 (SQLite keeps a lone surrogate bound from
    // UTF-16 as its three-byte form, which Qt would replace) still goes
    // through SQLite's own conversion, so every text reads back as before.
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
    const int utf8Bytes = sqlite3_column_bytes(m_statement, index);
    if (utf8 && QUtf8StringView(utf8, utf8Bytes).isValidUtf8())
        return QString::fromUtf8(utf8, utf8Bytes);
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(m_statement, index));
    const int bytes = sqlite3_column_bytes16(m_statement, index);
    if (!text)
        return QString();
    return QString::fromUtf16(text, bytes / int(sizeof(char16_t)));
}

QString VLResultSet::stringForColumnIndex(int index, VLTextCache& cache) const
{
    if (columnIsNull(index))
        return QString();
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
    const int utf8Bytes = sqlite3_column_bytes(m_statement, index);
    if (!utf8)
        return stringForColumnIndex(index);
    if (const QString* known = cache.find(QByteArrayView(utf8, utf8Bytes)))
        return *known;
    if (cache.isFull())
        return stringForColumnIndex(index);
    // The bytes are copied before the text is read: a text that is not
    // plain UTF-8 is read through SQLite's UTF-16 form, which frees them.
    QByteArray key(utf8, utf8Bytes);
    QString text = stringForColumnIndex(index);
    cache.keep(std::move(key), text);
    return text;
}

int VLResultSet::intForColumnIndex(int index) const
{
    return valid(index) ? sqlite3_column_int(m_statement, index) : 0;
}

qint64 VLResultSet::longLongIntForColumnIndex(int index) const
{
    return valid(index) ? sqlite3_column_int64(m_statement, index) : 0;
}

double VLResultSet::doubleForColumnIndex(int index) const
{
    return valid(index) ? sqlite3_column_double(m_statement, index) : 0.0;
}

QByteArray VLResultSet::dataForColumnIndex(int index) const
{
    if (columnIsNull(index))
        return QByteArray();
    const void* blob = sqlite3_column_blob(m_statement, index);
    const int bytes = sqlite3_column_bytes(m_statement, index);
    return QByteArray(static_cast<const char*>(blob), bytes);
}

QDateTime VLResultSet::dateForColumnIndex(int index) const
{
    if (columnIsNull(index))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(std::llround(sqlite3_column_double(m_statement, index) * 1000.0));
}

QVariant VLResultSet::objectForColumnIndex(int index) const
{
    if (columnIsNull(index))
        return QVariant();
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_statement, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, index));
    case SQLITE_BLOB:
        return QVariant(dataForColumnIndex(index));
    default:
        return QVariant(stringForColumnIndex(index));
    }
}

const QString* VLTextCache::find(QByteArrayView utf8) const
{
    // The bytes are looked up where they lie, without a copy.
    const auto found = m_texts.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
    return found == m_texts.cend() ? nullptr : &found.value();
}

void VLTextCache::keep(QByteArray utf8, QString text)
{
    if (!isFull())
        m_texts.insert(std::move(utf8), std::move(text));
}
