#pragma once
// A stored media record (the store's MediaFile row) inside one context. Its
// 28 fields are those of PCMediaFields; a setter changes the row in the
// context at once (the context's change, saved with it). A record made by
// PCCoreDataMgr::insertNewObject is written when it is inserted; until then
// objectID() is 0.
#include "PCMediaFields.h"
#include "PCManagedObjectContext.h"

#include <QStringList>

#include <memory>
#include <mutex>

class VLBindings;
class VLResultSet;
class VLTextCache;
class PCDBFile;
using PCDBFilePtr = std::shared_ptr<PCDBFile>;

class PCDBFile
{
public:
    PCDBFile(const PCContextPtr& context, qint64 objectID, PCMediaFields fields);

    qint64 objectID() const { return m_objectID; }
    PCContextPtr managedObjectContext() const { return m_context.lock(); }

#define PC_DB_FILE_ACCESSORS(Type, name, setter)                                                           \
    const std::optional<Type>& name() const { return m_fields.name; }                                      \
    void setter(std::optional<Type> value)                                                                 \
    {                                                                                                      \
        const std::scoped_lock lock(m_mutex);                                                              \
        m_fields.name = std::move(value);                                                                  \
        writeFields({QStringLiteral(#name)});                                                              \
    }
    PC_MEDIA_FIELDS(PC_DB_FILE_ACCESSORS)
#undef PC_DB_FILE_ACCESSORS

    const PCMediaFields& fields() const { return m_fields; }

    // Copies every field of the record (any record that offers fields());
    // nothing for null.
    template<class Source>
    void setDataByMediaFile(const Source& source)
    {
        if (source)
            setFields(source->fields());
    }
    void setFields(const PCMediaFields& fields);

    // The table's layout: its name, its columns in field order after "id",
    // and the column of the path key.
    static const QString& tableName();
    static const QStringList& columnNames();
    static const QString& pathKeyColumn();
    // "id", the 28 fields and the path key, as the SELECTs of the store list them.
    static const QString& selectColumns();
    // How a row's dates are made: local dates (the store's dates as shown),
    // or the same instants in UTC for a reader that only takes the instant.
    // A local date in a zone is an allocation and a zone lookup each; a UTC
    // date is neither, which a list of every song reads 20,000 times.
    enum class Dates { Local, Instants };
    // The fields of the current row of a SELECT of selectColumns(). With
    // texts, the fields many records share (album, artist, genre, folder,
    // class and the like) take the equal texts read before through it: a
    // reader of many rows keeps one across them.
    static PCMediaFields readRow(const VLResultSet& rows, Dates dates = Dates::Local, VLTextCache* texts = nullptr);
    // For a SELECT of "id" and some fields only: where each field's column
    // is (-1 for a field not selected), and the row's fields by it.
    static QList<int> columnsOfFields(const QStringList& names);
    static PCMediaFields readRow(const VLResultSet& rows, const QList<int>& columnsOfFields,
                                 Dates dates = Dates::Local, VLTextCache* texts = nullptr);
    // The values an INSERT or UPDATE of the 28 fields and the path key binds.
    static QVariantList boundValues(const PCMediaFields& fields);
    // The same values, bound straight into a statement.
    static void bindValues(VLBindings& bindings, const PCMediaFields& fields);

private:
    friend class PCCoreDataMgr;
    void writeFields(const QStringList& names);
    void setObjectID(qint64 objectID) { m_objectID = objectID; }

    std::recursive_mutex m_mutex;
    std::weak_ptr<PCManagedObjectContext> m_context;
    qint64 m_objectID = 0;
    PCMediaFields m_fields;
};
