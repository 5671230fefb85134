#include "DCPlaylistFile.h"

#include "CFileManager.h"
#include "DCError.h"
#include "NSString_FileType.h"
#include "PCDevice.h"
#include "PCMediaKey.h"

#include "PCLogControl.h"

#include <QDate>
#include <QStringList>
#include <QTime>

#include <algorithm>

const QString DCPlaylistFile::folderRelativePath = QStringLiteral("_pavex_sync/__playlists");
const QString DCPlaylistFile::liveExtension = QStringLiteral("u3n");
const QString DCPlaylistFile::deletedExtension = QStringLiteral("u3nd");

namespace {

const QString titlePrefix = QStringLiteral("#EXTINF:title=");
const QString mediaIDPrefix = QStringLiteral("#EXTINF:mediaid=");

// DCDomain codes of this file.
constexpr qint32 notU3NFile = 17;
constexpr qint32 corruptedU3NFile = 18;
constexpr qint32 cannotWriteU3NFile = 21;
// The phone's media collection of songs.
constexpr int musicCollectionType = 2;

bool holdsLineEnd(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

QString playlistExtensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const qsizetype slash = fileName.lastIndexOf(u'/');
    return dot > slash ? fileName.mid(dot + 1) : QString();
}

QString nameInPath(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The leading sign and digits; 0 when there are none.
qint64 leadingNumber(QStringView text)
{
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    const qsizetype digitsStart = end;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    if (end == digitsStart)
        return 0;
    return text.left(end).toLongLong();
}

QStringView trimmed(QStringView text, QChar open, QChar close)
{
    while (!text.isEmpty() && (text.front() == open || text.front() == close))
        text = text.mid(1);
    while (!text.isEmpty() && (text.back() == open || text.back() == close))
        text.chop(1);
    return text;
}

int numberOrInvalid(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : -1;
}

void applyAttributes(PCDeviceMusic& song, const QVariantMap& attributes)
{
    song.setDeviceMediaModifiedDate(attributes.value(CFileManager::fileModificationDateKey).toDateTime());
    song.setSize(attributes.value(CFileManager::fileSizeKey).toULongLong());
}

OBLError parseFailure(qint32 code)
{
    const OBLError error = DCErrorWithCode(code);
    PCLogControl::outputLog("parseU3NContent error: %s", qPrintable(errorDescription(error)));
    return error;
}

} // namespace

QString DCPlaylistFile::fileName(qint64 devicePlaylistID, const QString& hostPlaylistID, bool deleted,
                                 OBLError* error)
{
    clearError(error);
    static const QString refused = QStringLiteral("_/[]\r\n");
    const bool readsBack = !hostPlaylistID.isEmpty()
                           && std::none_of(refused.begin(), refused.end(),
                                           [&](QChar c) { return hostPlaylistID.contains(c); });
    if (!readsBack) {
        setError(error, DCErrorWithCode(cannotWriteU3NFile));
        return QString();
    }
    return QStringLiteral("(%1)_00000000_000000_[%2].%3")
        .arg(devicePlaylistID)
        .arg(hostPlaylistID, deleted ? deletedExtension : liveExtension);
}

std::optional<DCPlaylistFile::NameFields> DCPlaylistFile::nameFields(const QString& fileName)
{
    QString base = nameInPath(fileName);
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0)
        base.truncate(dot);
    const QStringList parts = base.split(u'_');
    if (parts.size() < 4 || parts[1].size() < 6 || parts[2].size() < 4)
        return std::nullopt;

    const QStringView date(parts[1]);
    const QStringView time(parts[2]);
    const QDate day(numberOrInvalid(date.left(4)), numberOrInvalid(date.mid(4, 2)), numberOrInvalid(date.mid(6)));
    const QTime clock(numberOrInvalid(time.left(2)), numberOrInvalid(time.mid(2, 2)), numberOrInvalid(time.mid(4)));

    NameFields fields;
    fields.devicePlaylistID = trimmed(parts[0], u'(', u')').toLongLong();
    fields.hostPlaylistID = trimmed(parts[3], u'[', u']').toString();
    if (day.isValid() && clock.isValid())
        fields.deviceLastModifiedDate = QDateTime(day, clock, Qt::UTC);
    return fields;
}

bool DCPlaylistFile::isPlaylistFileName(const QString& fileName)
{
    return playlistExtensionOf(fileName).compare(liveExtension, Qt::CaseInsensitive) == 0;
}

bool DCPlaylistFile::isDeletedPlaylistFileName(const QString& fileName)
{
    return playlistExtensionOf(fileName).compare(deletedExtension, Qt::CaseInsensitive) == 0;
}

QString DCPlaylistFile::dump(const DevicePlaylist* playlist, OBLError* error)
{
    clearError(error);
    if (!playlist || playlist->playlistName().isNull())
        return QString();
    // A line end inside a field would shift every later line of the file.
    bool writable = !holdsLineEnd(playlist->playlistName());
    for (const PCDeviceMusicPtr& song : playlist->musics())
        writable = writable && song && !holdsLineEnd(song->deviceMediaPath());
    if (!writable) {
        setError(error, DCErrorWithCode(cannotWriteU3NFile));
        return QString();
    }

    QString text = titlePrefix + playlist->playlistName() + QStringLiteral("\n\n");
    for (const PCDeviceMusicPtr& song : playlist->musics())
        text += mediaIDPrefix + QString::number(song->musicID()) + u'\n' + song->deviceMediaPath() + u'\n';
    text += u'\n';
    return text;
}

DevicePlaylistPtr DCPlaylistFile::parse(PCDevice& device, const QString& text, const QString& path,
                                        bool fromMediaCollection, OBLError* error)
{
    clearError(error);
    const bool deleted = isDeletedPlaylistFileName(path);
    if (!deleted && !isPlaylistFileName(path)) {
        setError(error, parseFailure(notU3NFile));
        return nullptr;
    }

    // LF ends a line; a CR before it belongs to the line end (files written
    // on other systems), and trailing empty lines are only the file's end,
    // so that a missing last line end loses nothing.
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    while (lines.size() > 2 && lines.back().isEmpty())
        lines.removeLast();

    if (!lines.first().startsWith(titlePrefix)) {
        setError(error, parseFailure(corruptedU3NFile));
        return nullptr;
    }
    const QString name = lines.first().mid(titlePrefix.size());

    PCMediaCollectionPtr collection;
    if (fromMediaCollection)
        collection = device.getMediaFileCollection(musicCollectionType);

    QList<PCDeviceMusicPtr> songs;
    for (qsizetype i = 2; i + 1 < lines.size(); i += 2) {
        const QString& info = lines[i];
        const QString& songPath = lines[i + 1];
        if (!musicItemP(songPath))
            continue;
        if (!info.startsWith(mediaIDPrefix)) {
            setError(error, parseFailure(corruptedU3NFile));
            return nullptr;
        }
        auto song = std::make_shared<PCDeviceMusic>();
        song->setMusicID(leadingNumber(QStringView(info).mid(mediaIDPrefix.size())));
        song->setDeviceMediaPath(songPath);

        if (fromMediaCollection) {
            if (collection) {
                const auto group = collection->constFind(PCMediaKey(nameInPath(songPath)));
                if (group == collection->constEnd()) {
                    OBLError ignored;
                    if (const auto attributes = device.attributesOfItemAtDevicePath(songPath, &ignored))
                        applyAttributes(*song, *attributes);
                } else if (const DeviceMapMediaPtr media = group->value(PCMediaKey(songPath))) {
                    song->setDeviceMediaModifiedDate(media->lastModifyDate());
                    song->setSize(media->size());
                }
            }
        } else {
            OBLError attributeError;
            const auto attributes = device.attributesOfItemAtDevicePath(songPath, &attributeError);
            if (!attributes || isErrorSet(attributeError))
                continue;
            applyAttributes(*song, *attributes);
        }
        songs.append(std::move(song));
    }

    const std::optional<NameFields> fields = nameFields(path);
    if (!fields)
        return nullptr;

    auto playlist = std::make_shared<DevicePlaylist>();
    playlist->setIsNew(false);
    playlist->setIsDeleted(deleted);
    playlist->setDevicePlaylistID(fields->devicePlaylistID);
    playlist->setHostPlaylistID(fields->hostPlaylistID);
    playlist->setPlaylistName(name);
    playlist->setDeviceLastModifiedDate(fields->deviceLastModifiedDate);
    playlist->setMusics(songs);
    playlist->setPlaylistFile(path);
    return playlist;
}
