#include "OBLEventFile.h"

#include "OBLLocalTime.h"
#include "PCMediaFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {

std::optional<qint64> millisecondsOf(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return std::nullopt;
    return date->toMSecsSinceEpoch();
}

QDateTime dateOf(const std::optional<qint64>& milliseconds)
{
    return milliseconds ? OBLLocalTime::fromMSecsSinceEpoch(*milliseconds) : QDateTime();
}

// Most files of a library share their class and their position texts (the
// mark of no position, a burst's one place) with the file read before:
// those share one text rather than each holding a copy.
void keepText(QString& kept, const std::optional<QString>& text, QString& lastText)
{
    if (!text)
        return;
    // An empty text equals a null one, which stands for none.
    if (*text != lastText || text->isNull() != lastText.isNull())
        lastText = *text;
    kept = lastText;
}

// A path in UTF-8, made to size: an ASCII path (most are) is its Latin-1,
// made so at once; another gives back the room its conversion took. An
// empty path stays a path (not null).
QByteArray keptPath(const QString& path)
{
    const bool ascii = std::all_of(path.cbegin(), path.cend(), [](QChar unit) { return unit.unicode() < 0x80; });
    QByteArray bytes = ascii ? path.toLatin1() : path.toUtf8();
    if (!ascii)
        bytes.squeeze();
    return bytes.isNull() ? QByteArray("") : bytes;
}

std::optional<QString> fieldOf(const QString& text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

OBLEventFilePtr OBLEventFile::of(const PCMediaFields& fields)
{
    return make(fields);
}

std::shared_ptr<OBLEventFile> OBLEventFile::make(const PCMediaFields& fields)
{
    thread_local QString lastClass;
    thread_local QString lastLatitude;
    thread_local QString lastLongitude;
    auto file = std::make_shared<OBLEventFile>();
    file->m_mediaID = fields.mediaID.value_or(QString());
    if (fields.mediaPath && !fields.mediaPath->isNull())
        file->m_mediaPath = keptPath(*fields.mediaPath);
    file->m_mediaName = fields.mediaName.value_or(QString());
    keepText(file->m_mediaClass, fields.mediaClass, lastClass);
    keepText(file->m_latitude, fields.mediaLatitude, lastLatitude);
    keepText(file->m_longitude, fields.mediaLongitude, lastLongitude);
    file->m_mediaSize = fields.mediaSize;
    file->m_mediaDate = millisecondsOf(fields.mediaDate);
    file->m_mediaOriginalDate = millisecondsOf(fields.mediaOriginalDate);
    return file;
}

OBLEventFilePtr OBLEventFile::of(const PCMediaFile& file)
{
    return of(file.fields());
}

OBLEventFilePtr OBLEventFile::ofStored(const PCMediaFields& fields)
{
    std::shared_ptr<OBLEventFile> file = make(fields);
    // As PCMediaFile::nameStoredFields: a blank name is the path's base name.
    if (file->m_mediaName.trimmed().isEmpty() && fields.mediaPath)
        file->m_mediaName = QFileInfo(*fields.mediaPath).completeBaseName();
    return file;
}

std::shared_ptr<PCMediaFile> OBLEventFile::record() const
{
    auto file = std::make_shared<PCMediaFile>();
    fillRecord(*file);
    return file;
}

void OBLEventFile::fillRecord(PCMediaFile& record) const
{
    record.setMediaID(fieldOf(m_mediaID));
    record.setMediaPath(m_mediaPath.isNull() ? std::nullopt : std::optional<QString>(QString::fromUtf8(m_mediaPath)));
    record.setMediaName(fieldOf(m_mediaName));
    record.setMediaClass(fieldOf(m_mediaClass));
    record.setMediaLatitude(fieldOf(m_latitude));
    record.setMediaLongitude(fieldOf(m_longitude));
    record.setMediaSize(m_mediaSize);
    record.setMediaDate(m_mediaDate ? std::optional<QDateTime>(mediaDate()) : std::nullopt);
    record.setMediaOriginalDate(m_mediaOriginalDate ? std::optional<QDateTime>(mediaOriginalDate()) : std::nullopt);
}

QDateTime OBLEventFile::mediaOriginalDate() const
{
    return dateOf(m_mediaOriginalDate);
}

QDateTime OBLEventFile::mediaDate() const
{
    return dateOf(m_mediaDate);
}
