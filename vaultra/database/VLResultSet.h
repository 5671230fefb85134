#pragma once
// The rows of one query, stepped with next() and read by column name or
// index. Names are looked up once per result set.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;
struct VLCachedStatement;
class VLDatabase;

// Texts that many rows of one read repeat (an album's name on each of its
// songs, a genre, a folder), kept by their stored UTF-8 bytes: a reader of
// thousands of rows converts and allocates each such text once and shares
// it after, instead of once per row. Bounded: past its limit a new text is
// no longer kept (it is still read, afresh each time). One thread uses a
// cache at a time; the texts it hands out are ordinary shared QStrings.
class VLTextCache
{
public:
    explicit VLTextCache(qsizetype limit = 4096) : m_limit(limit) {}

    // The text kept for those bytes; null when none is.
    const QString* find(QByteArrayView utf8) const;
    bool isFull() const { return m_texts.size() >= m_limit; }
    // Keeps the text of those bytes, unless the cache is full.
    void keep(QByteArray utf8, QString text);
    qsizetype size() const { return m_texts.size(); }

private:
    qsizetype m_limit;
    QHash<QByteArray, QString> m_texts;
};

class VLResultSet
{
public:
    ~VLResultSet();
    VLResultSet(const VLResultSet&) = delete;
    VLResultSet& operator=(const VLResultSet&) = delete;

    // YES while there is a row; NO at the end or on an error (lastErrorCode()).
    bool next();
    void close();

    int columnCount() const;
    // -1 for a name the query has no column of.
    int columnIndexForName(const QString& name) const;
    QString columnNameForIndex(int index) const;

    bool columnIsNull(int index) const;
    bool columnIsNull(const QString& name) const { return columnIsNull(columnIndexForName(name)); }
    // Null text for NULL or an unknown column.
    QString stringForColumnIndex(int index) const;
    QString stringForColumn(const QString& name) const { return stringForColumnIndex(columnIndexForName(name)); }
    // The same text, shared with the equal texts read before through cache.
    QString stringForColumnIndex(int index, VLTextCache& cache) const;
    int intForColumnIndex(int index) const;
    int intForColumn(const QString& name) const { return intForColumnIndex(columnIndexForName(name)); }
    qint64 longLongIntForColumnIndex(int index) const;
    qint64 longLongIntForColumn(const QString& name) const
    {
        return longLongIntForColumnIndex(columnIndexForName(name));
    }
    double doubleForColumnIndex(int index) const;
    double doubleForColumn(const QString& name) const { return doubleForColumnIndex(columnIndexForName(name)); }
    QByteArray dataForColumnIndex(int index) const;
    // Real seconds since 1970, to the millisecond; invalid for NULL.
    QDateTime dateForColumnIndex(int index) const;
    QDateTime dateForColumn(const QString& name) const { return dateForColumnIndex(columnIndexForName(name)); }
    // The stored value by its storage class; invalid for NULL.
    QVariant objectForColumnIndex(int index) const;

    int lastErrorCode() const { return m_lastCode; }

private:
    friend class VLDatabase;
    VLResultSet(VLDatabase* database, sqlite3_stmt* statement, VLCachedStatement* entry);
    bool valid(int index) const;

    VLDatabase* m_database = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    VLCachedStatement* m_entry = nullptr; // null: the statement is the set's own
    int m_lastCode = 0;
    mutable QHash<QString, int> m_columns;
};
