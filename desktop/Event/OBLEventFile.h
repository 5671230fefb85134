#pragma once
// What the event makers keep of one library file while they run: the
// fields their grouping, the events' dates, names, covers and places, and
// the events' snapshot keys read, and no more. A run holds every photo and
// video of the library, each gathered by its automatic, day, month and
// year events: as a whole library record (28 fields, both dates a zone's
// date on the heap) the files of a large library cost three times as much.
// Dates are kept as milliseconds and made again in the local zone as
// OBLLocalTime makes the store's dates, so the dates read are those of the
// library's record.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class PCMediaFile;
struct PCMediaFields;

class OBLEventFile;
using OBLEventFilePtr = std::shared_ptr<const OBLEventFile>;

class OBLEventFile
{
public:
    // The kept fields of a record in memory.
    static OBLEventFilePtr of(const PCMediaFields& fields);
    static OBLEventFilePtr of(const PCMediaFile& file);
    // The same of a stored record's fields, its name as
    // PCMediaFile::initByDBFields names it.
    static OBLEventFilePtr ofStored(const PCMediaFields& fields);

    // A library record of the kept fields, the others absent.
    std::shared_ptr<PCMediaFile> record() const;
    // The same into a record the caller reuses: every kept field set, the
    // others left as they are.
    void fillRecord(PCMediaFile& record) const;

    const QString& mediaID() const { return m_mediaID; }
    const QString& mediaName() const { return m_mediaName; }
    qint64 mediaSize() const { return m_mediaSize.value_or(0); }
    // The capture date and the file's date; invalid when the record has none.
    QDateTime mediaOriginalDate() const;
    QDateTime mediaDate() const;
    // The position texts as stored; null for none.
    const QString& mediaLatitude() const { return m_latitude; }
    const QString& mediaLongitude() const { return m_longitude; }

private:
    static std::shared_ptr<OBLEventFile> make(const PCMediaFields& fields);

    // A text field the record lacks is a null text (record() leaves it
    // absent again); a date that is none or invalid, no milliseconds.
    QString m_mediaID;
    // In UTF-8 (a path is mostly ASCII: half its UTF-16 size); read only when
    // a record is made. Null for none.
    QByteArray m_mediaPath;
    QString m_mediaName;
    QString m_mediaClass;
    QString m_latitude;
    QString m_longitude;
    std::optional<qint64> m_mediaSize;
    std::optional<qint64> m_mediaDate;
    std::optional<qint64> m_mediaOriginalDate;
};
