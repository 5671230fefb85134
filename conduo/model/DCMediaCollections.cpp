#include "DCMediaCollections.h"

#include "DeviceMapMedia.h"
#include "NSString_FileType.h"
#include "PCMediaKey.h"

#include "PCLogControl.h"

#include <QUrl>

namespace {

QString percentDecoded(QStringView text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// "+" is a space that was escaped before the percent escapes ("a+%2B" is "a +").
QString plusThenPercent(QStringView text)
{
    return percentDecoded(text.toString().replace(u'+', u' '));
}

// The phone escaped the other way round for song titles ("%2B" is a space).
QString percentThenPlus(QStringView text)
{
    return percentDecoded(text).replace(u'+', u' ');
}

QString mediaFileName(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

std::optional<DCMediaCollections::MediaLine> DCMediaCollections::parseMediaLine(QStringView line)
{
    if (line.trimmed().isEmpty())
        return std::nullopt;
    const QList<QStringView> fields = line.split(u'\t');
    if (fields.size() != 6)
        return std::nullopt;
    MediaLine media;
    media.id = fields[0].toString();
    media.modified = fields[1].toDouble();
    media.size = quint64(qMax(0.0, fields[2].toDouble()));
    media.virtualFolder = percentDecoded(fields[3]);
    media.name = plusThenPercent(fields[4]);
    media.path = plusThenPercent(fields[5]);
    return media;
}

std::optional<DCMediaCollections::AudioLine> DCMediaCollections::parseAudioLine(QStringView line)
{
    if (line.trimmed().isEmpty())
        return std::nullopt;
    const QList<QStringView> fields = line.split(u'\t');
    if (fields.size() != 5)
        return std::nullopt;
    AudioLine audio;
    audio.id = fields[0].toString();
    audio.numericID = fields[0].toLongLong();
    audio.album = fields[1].toString();
    audio.artist = fields[2].toString();
    audio.title = percentThenPlus(fields[3]);
    audio.duration = percentThenPlus(fields[4]).toLongLong();
    return audio;
}

QString DCMediaCollections::selectionFor(int collectionType)
{
    switch (collectionType) {
    case 1:
        return QStringLiteral("media_type=1 or media_type=3");
    case 2:
        return QStringLiteral("media_type=2");
    default:
        return QString();
    }
}

int DCMediaCollections::collectionTypeOfPath(const QString& devicePath)
{
    switch (typeOfItem(devicePath)) {
    case kPCFileTypeMusic:
        return 2;
    case kPCFileTypeGallery:
        return 1;
    default:
        return 0;
    }
}

PCMediaCollectionPtr DCMediaCollections::build(const QString& reply)
{
    auto collection = std::make_shared<PCDeviceMediaCollection>();
    QHash<QString, QStringList> ids;
    for (QStringView line : QStringView(reply).split(u'\n')) {
        const std::optional<MediaLine> media = parseMediaLine(line);
        if (!media)
            continue;
        if (media->path.isEmpty()) {
            PCLogControl::outputLog("getMediaFileCollectionFromApk: winPath is null,%s", qPrintable(line.toString()));
            continue;
        }
        const QString fileName = mediaFileName(media->path);
        if (fileName.isEmpty()) {
            PCLogControl::outputLog("getMediaFileCollectionFromApk: fileName is null,%s",
                                    qPrintable(line.toString()));
            continue;
        }
        const QDateTime modified = QDateTime::fromMSecsSinceEpoch(qint64(media->modified * 1000), Qt::UTC);
        (*collection)[PCMediaKey(fileName)].insert(
            PCMediaKey(media->path), DeviceMapMedia::initWithInfo2(media->id, media->name, media->virtualFolder,
                                                                   media->path, media->size, modified));
        if (media->id.isEmpty())
            PCLogControl::outputLog("getMediaFileCollectionFromApk: id_str is null,%s", qPrintable(line.toString()));
        else
            ids.insert(media->id, {media->name, media->path});
    }
    const std::scoped_lock lock(m_lock);
    m_mediaDic.insert(ids);
    return collection;
}

PCMediaCollectionPtr DCMediaCollections::cached(int collectionType) const
{
    const std::scoped_lock lock(m_lock);
    return m_collections.value(collectionType);
}

void DCMediaCollections::store(int collectionType, const PCMediaCollectionPtr& collection)
{
    const std::scoped_lock lock(m_lock);
    m_collections.insert(collectionType, collection);
}

void DCMediaCollections::clear()
{
    const std::scoped_lock lock(m_lock);
    m_collections.clear();
}

void DCMediaCollections::add(const DeviceMapMediaPtr& media)
{
    if (!media)
        return;
    const int type = collectionTypeOfPath(media->deviceMediaPath());
    const std::scoped_lock lock(m_lock);
    const PCMediaCollectionPtr current = m_collections.value(type);
    if (!current)
        return;
    auto changed = std::make_shared<PCDeviceMediaCollection>(*current);
    (*changed)[PCMediaKey(mediaFileName(media->deviceMediaPath()))].insert(PCMediaKey(media->deviceMediaPath()), media);
    m_collections.insert(type, changed);
}

void DCMediaCollections::remove(const DeviceMapMediaPtr& media)
{
    if (!media)
        return;
    const int type = collectionTypeOfPath(media->deviceMediaPath());
    const std::scoped_lock lock(m_lock);
    const PCMediaCollectionPtr current = m_collections.value(type);
    if (!current)
        return;
    const QString nameKey = PCMediaKey(mediaFileName(media->deviceMediaPath()));
    if (!current->contains(nameKey))
        return;
    auto changed = std::make_shared<PCDeviceMediaCollection>(*current);
    PCMediaGroup& group = (*changed)[nameKey];
    group.remove(PCMediaKey(media->deviceMediaPath()));
    if (group.isEmpty())
        changed->remove(nameKey);
    m_collections.insert(type, changed);
}

QHash<QString, QStringList> DCMediaCollections::mediaDic() const
{
    const std::scoped_lock lock(m_lock);
    return m_mediaDic;
}

QList<DeviceMapMediaPtr> DCMediaCollections::recordsBelow(const QString& folder) const
{
    QString prefix = PCMediaKey(folder);
    if (!prefix.endsWith(u'/'))
        prefix += u'/';
    QList<DeviceMapMediaPtr> records;
    const std::scoped_lock lock(m_lock);
    for (const int type : {2, 1}) {
        const PCMediaCollectionPtr collection = m_collections.value(type);
        if (!collection)
            continue;
        for (const PCMediaGroup& group : *collection) {
            for (auto it = group.cbegin(); it != group.cend(); ++it) {
                if (it.key().startsWith(prefix))
                    records.append(it.value());
            }
        }
    }
    return records;
}
