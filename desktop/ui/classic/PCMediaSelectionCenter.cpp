#include "PCMediaSelectionCenter.h"

#include "OBLSingleton.h"
#include "PCLogControl.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kSelectionMediaID = QStringLiteral("PC_Media_ID");
const QString kSelectionMediaPath = QStringLiteral("PC_Media_Path");
const QString kSelectionMediaType = QStringLiteral("PC_Media_Type");
const QString kSelectionMapStatus = QStringLiteral("PC_Media_Map_Status");

QString indexText(const std::set<qint64>& indexes)
{
    QStringList numbers;
    for (const qint64 index : indexes)
        numbers.append(QString::number(index));
    return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString pathsText(const PCGalleryContentList& files)
{
    QStringList paths;
    for (const PCGalleryContentPtr& file : files)
        paths.append(file ? file->galleryPath() : QString());
    return paths.join(QLatin1String(", "));
}

// A set's record: its members carry the set's own on-phone status, which is
// what a send or remove decides on.
QVariantMap setRecord(const PCGalleryContent& item, const QString& setID, const QString& membersKey,
                      const PCGalleryContentList& files)
{
    QVariantList members;
    members.reserve(files.size());
    for (const PCGalleryContentPtr& file : files) {
        if (!file)
            continue;
        members.append(QVariantMap{{kSelectionMediaID, file->gallaryID()},
                                   {kSelectionMediaPath, file->galleryPath()},
                                   {kSelectionMediaType, file->galleryType()},
                                   {kSelectionMapStatus, item.galleryMapStatus()}});
    }
    return QVariantMap{{kSelectionMediaID, setID},
                       {kSelectionMediaPath, item.galleryPath()},
                       {membersKey, members},
                       {kSelectionMediaType, item.galleryType()},
                       {kSelectionMapStatus, item.galleryMapStatus()}};
}

int compareTrackNumbers(const QVariant& a, const QVariant& b)
{
    bool leftNumber = false;
    bool rightNumber = false;
    const qint64 left = a.toLongLong(&leftNumber);
    const qint64 right = b.toLongLong(&rightNumber);
    if (leftNumber && rightNumber)
        return left < right ? -1 : (left > right ? 1 : 0);
    return QString::compare(a.toString(), b.toString());
}

} // namespace

std::shared_ptr<PCMediaSelectionCenter> PCMediaSelectionCenter::sharedPCMediaSelectionCenter()
{
    return OBLSingleton<PCMediaSelectionCenter>::instance();
}

qsizetype PCMediaSelectionCenter::count() const
{
    const std::scoped_lock lock(m_lock);
    return m_selectedMedia.size();
}

void PCMediaSelectionCenter::clearSelection()
{
    const std::scoped_lock lock(m_lock);
    PCLogControl::outputLog("PCMediaSelectionCenter clearSelection");
    m_selectedMedia.clear();
    m_selectedMediasDic.clear();
    setIsMediaSelected(false);
    setIsSelectOne(false);
    setSelectedMediaCount(0);
    setFirstMediaIndex(-1);
    setSelectedMediaType(TypeNone);
}

void PCMediaSelectionCenter::updateSelectedMedia(const PCGalleryContentList& items, const std::set<qint64>& indexes)
{
    const std::scoped_lock lock(m_lock);
    PCLogControl::outputLog("PCMediaSelectionCenter updateSelectedMedia indexes count:%d :%s", int(indexes.size()),
                            qPrintable(indexText(indexes)));
    m_selectedMedia.clear();
    bool photoSeen = false;
    bool videoSeen = false;
    for (const qint64 index : indexes) {
        // A position past the page's list is a stale selection, not an item.
        if (index < 0 || index >= items.size() || !items.at(index))
            continue;
        const PCGalleryContent& item = *items.at(index);
        if (item.galleryType() == PCGalleryContent::TypePhoto)
            photoSeen = true;
        else if (item.galleryType() == PCGalleryContent::TypeVideo)
            videoSeen = true;
        if (item.burstFiles()) {
            PCLogControl::outputLog("PCMediaSelectionCenter updateSelectedMedia burst selected:%s",
                                    qPrintable(pathsText(*item.burstFiles())));
            m_selectedMedia.append(setRecord(item, QStringLiteral("PC_Media_ID_For_Burst_Files"),
                                             QStringLiteral("PC_Media_Burst_Files"), *item.burstFiles()));
        } else if (item.quovaFiles()) {
            PCLogControl::outputLog("PCMediaSelectionCenter updateSelectedMedia quova selected:%s",
                                    qPrintable(pathsText(*item.quovaFiles())));
            m_selectedMedia.append(setRecord(item, QStringLiteral("PC_Media_ID_For_Quova_Files"),
                                             QStringLiteral("PC_Media_Quova_Files"), *item.quovaFiles()));
        } else {
            PCLogControl::outputLog("PCMediaSelectionCenter updateSelectedMedia media selected:%s",
                                    qPrintable(item.galleryPath()));
            m_selectedMedia.append(QVariantMap{{kSelectionMediaID, item.gallaryID()},
                                               {kSelectionMediaPath, item.galleryPath()},
                                               {kSelectionMediaType, item.galleryType()},
                                               {kSelectionMapStatus, item.galleryMapStatus()}});
        }
    }
    if (photoSeen)
        setSelectedMediaType(TypeGalleryPhoto);
    else if (videoSeen)
        setSelectedMediaType(TypeGalleryVideo);
    const qint64 selected = qint64(indexes.size());
    setSelectedMediaCount(selected);
    setIsMediaSelected(true);
    setIsSelectOne(selected == 1);
    setFirstMediaIndex(indexes.empty() ? -1 : *indexes.begin());
    setIsGroup(false);
}

void PCMediaSelectionCenter::orderSelectedMedias()
{
    const std::scoped_lock lock(m_lock);
    if (m_selectedMediasDic.isEmpty() || selectedMediaType() != TypeOrderedSongs)
        return;
    QVariantList records = QVariantMap(m_selectedMediasDic).values();
    std::stable_sort(records.begin(), records.end(), [](const QVariant& a, const QVariant& b) {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        if (const int group = QString::compare(left.value(QStringLiteral("parentGroupUUID")).toString(),
                                               right.value(QStringLiteral("parentGroupUUID")).toString(),
                                               Qt::CaseInsensitive);
            group != 0)
            return group < 0;
        if (const int track = compareTrackNumbers(left.value(QStringLiteral("musicTrackNumber")),
                                                  right.value(QStringLiteral("musicTrackNumber")));
            track != 0)
            return track < 0;
        return QString::compare(left.value(QStringLiteral("musicName")).toString(),
                                right.value(QStringLiteral("musicName")).toString(), Qt::CaseInsensitive)
               < 0;
    });
    m_selectedMedia = records;
}

bool PCMediaSelectionCenter::doAction(const std::function<bool()>& block)
{
    if (!block)
        return false;
    const std::scoped_lock lock(m_lock);
    return block();
}

QVariantMap PCMediaSelectionCenter::selectedMediasDic() const
{
    const std::scoped_lock lock(m_lock);
    return m_selectedMediasDic;
}

void PCMediaSelectionCenter::setSelectedMediasDic(QVariantMap value)
{
    const std::scoped_lock lock(m_lock);
    m_selectedMediasDic = std::move(value);
}

QVariantList PCMediaSelectionCenter::selectedMedia() const
{
    const std::scoped_lock lock(m_lock);
    return m_selectedMedia;
}

void PCMediaSelectionCenter::setSelectedMedia(QVariantList value)
{
    const std::scoped_lock lock(m_lock);
    m_selectedMedia = std::move(value);
}
