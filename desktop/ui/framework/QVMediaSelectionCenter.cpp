#include "QVMediaSelectionCenter.h"

#include "OBLSingleton.h"
#include "PCLogControl.h"

#include <algorithm>

namespace {

const QString kMediaID = QStringLiteral("PC_Media_ID");
const QString kMediaPath = QStringLiteral("PC_Media_Path");
const QString kMediaType = QStringLiteral("PC_Media_Type");
const QString kMapStatus = QStringLiteral("PC_Media_Map_Status");

QVariantMap groupDictionary(const PCGalleryContent& group, const QString& groupID, const QString& membersKey,
                            const PCGalleryContentList& members)
{
    QVariantList memberList;
    for (const PCGalleryContentPtr& member : members) {
        if (member)
            memberList.append(QVMediaSelectionCenter::mediaDictionary(*member));
    }
    QVariantMap dictionary;
    dictionary.insert(kMediaID, groupID);
    dictionary.insert(kMediaPath, group.galleryPath());
    dictionary.insert(membersKey, memberList);
    dictionary.insert(kMediaType, group.galleryType());
    dictionary.insert(kMapStatus, group.galleryMapStatus());
    return dictionary;
}

} // namespace

QVMediaSelectionCenter::QVMediaSelectionCenter() = default;

QVMediaSelectionCenter::~QVMediaSelectionCenter() = default;

std::shared_ptr<QVMediaSelectionCenter> QVMediaSelectionCenter::sharedQVMediaSelectionCenter()
{
    return OBLSingleton<QVMediaSelectionCenter>::instance();
}

void QVMediaSelectionCenter::doAction(const std::function<void(QVMediaSelectionCenter&)>& block)
{
    if (!block)
        return;
    const std::scoped_lock lock(m_lock);
    block(*this);
}

void QVMediaSelectionCenter::selectLibrarySongs(const QVariantList& items, const QVariantMap& byID, qint64 count)
{
    const std::scoped_lock lock(m_lock);
    if (items.isEmpty()) {
        clearSelection();
        return;
    }
    setSelectedMediaType(TypeLibraryMusic);
    setIsMediaSelected(true);
    setIsGroup(false);
    setSelectionAry(items);
    setSelectionDict(byID);
    setSelectedMediaCount(count);
}

void QVMediaSelectionCenter::selectLibraryPhotoGroups(const QVariantList& groups, const QVariantMap& byKey)
{
    const std::scoped_lock lock(m_lock);
    if (groups.isEmpty()) {
        clearSelection();
        return;
    }
    setSelectedMediaType(TypeLibraryPhoto);
    setIsMediaSelected(true);
    setIsGroup(true);
    setSelectionAry(groups);
    setSelectionDict(byKey);
    setSelectedMediaCount(groups.size());
    setIsSelectOne(groups.size() == 1);
}

QVariantList QVMediaSelectionCenter::getSelection() const
{
    const std::scoped_lock lock(m_lock);
    return m_selectedMediaAry;
}

QVariant QVMediaSelectionCenter::getSelectionAtIndex(qint64 index) const
{
    const std::scoped_lock lock(m_lock);
    if (index < 0 || index >= m_selectedMediaAry.size())
        return {};
    return m_selectedMediaAry.at(index);
}

qint64 QVMediaSelectionCenter::getSelectionCount() const
{
    const std::scoped_lock lock(m_lock);
    return m_selectedMediaAry.size();
}

QVariantMap QVMediaSelectionCenter::getSelectionDict() const
{
    const std::scoped_lock lock(m_lock);
    return m_selectedMediaDict;
}

QStringList QVMediaSelectionCenter::getSelectionDictAllKeys() const
{
    const std::scoped_lock lock(m_lock);
    return m_selectedMediaDict.keys();
}

QVariantList QVMediaSelectionCenter::getSelectionDictAllValues() const
{
    const std::scoped_lock lock(m_lock);
    return m_selectedMediaDict.values();
}

void QVMediaSelectionCenter::setSelectionAry(const QVariantList& items)
{
    const std::scoped_lock lock(m_lock);
    m_selectedMediaAry = items;
}

void QVMediaSelectionCenter::clearSelectionAry()
{
    const std::scoped_lock lock(m_lock);
    m_selectedMediaAry.clear();
}

void QVMediaSelectionCenter::setSelectionDict(const QVariantMap& items)
{
    const std::scoped_lock lock(m_lock);
    m_selectedMediaDict = items;
}

void QVMediaSelectionCenter::clearSelectionDict()
{
    const std::scoped_lock lock(m_lock);
    m_selectedMediaDict.clear();
}

void QVMediaSelectionCenter::clearSelection()
{
    const std::scoped_lock lock(m_lock);
    m_selectedMediaAry.clear();
    m_selectedMediaDict.clear();
    setIsMediaSelected(false);
    setIsSelectOne(false);
    setSelectedMediaCount(0);
    setFirstMediaIndex(-1);
    setSelectedMediaType(TypeNone);
}

QVariantMap QVMediaSelectionCenter::mediaDictionary(const PCGalleryContent& item)
{
    QVariantMap dictionary;
    dictionary.insert(kMediaID, item.gallaryID());
    dictionary.insert(kMediaPath, item.galleryPath());
    dictionary.insert(kMediaType, item.galleryType());
    dictionary.insert(kMapStatus, item.galleryMapStatus());
    return dictionary;
}

void QVMediaSelectionCenter::updateSelectedMedia(const PCGalleryContentList* items, const std::set<qint64>* indexes)
{
    if (!items || !indexes)
        return;
    const std::scoped_lock lock(m_lock);
    m_selectedMediaAry.clear();
    bool anyPhoto = false;
    bool anyVideo = false;
    for (const qint64 index : *indexes) {
        if (index < 0 || index >= items->size() || !items->at(index))
            continue;
        const PCGalleryContent& item = *items->at(index);
        if (item.galleryType() == PCGalleryContent::TypePhoto)
            anyPhoto = true;
        else if (item.galleryType() == PCGalleryContent::TypeVideo)
            anyVideo = true;
        if (item.burstFiles()) {
            PCLogControl::outputLog("QVMediaSelectionCenter select burst %s", qPrintable(item.galleryPath()));
            m_selectedMediaAry.append(groupDictionary(item, QStringLiteral("PC_Media_ID_For_Burst_Files"),
                                                      QStringLiteral("PC_Media_Burst_Files"), *item.burstFiles()));
        } else if (item.quovaFiles()) {
            PCLogControl::outputLog("QVMediaSelectionCenter select highlight video %s",
                                    qPrintable(item.galleryPath()));
            m_selectedMediaAry.append(groupDictionary(item, QStringLiteral("PC_Media_ID_For_Quova_Files"),
                                                      QStringLiteral("PC_Media_Quova_Files"), *item.quovaFiles()));
        } else {
            PCLogControl::outputLog("QVMediaSelectionCenter select %s", qPrintable(item.galleryPath()));
            m_selectedMediaAry.append(mediaDictionary(item));
        }
    }
    if (anyPhoto)
        setSelectedMediaType(TypeLibraryPhoto);
    else if (anyVideo)
        setSelectedMediaType(TypeLibraryVideo);
    const qint64 count = qint64(indexes->size());
    setSelectedMediaCount(count);
    setIsMediaSelected(true);
    setIsSelectOne(count == 1);
    setFirstMediaIndex(indexes->empty() ? -1 : *indexes->begin());
    setIsGroup(false);
}

void QVMediaSelectionCenter::orderSelectedMediaAry()
{
    const std::scoped_lock lock(m_lock);
    if (m_selectedMediaDict.isEmpty() || selectedMediaType() != TypeLibraryMusic)
        return;
    QVariantList songs = m_selectedMediaDict.values();
    std::stable_sort(songs.begin(), songs.end(), [](const QVariant& a, const QVariant& b) {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        const int group = QString::compare(left.value(QStringLiteral("parentGroupUUID")).toString(),
                                           right.value(QStringLiteral("parentGroupUUID")).toString(),
                                           Qt::CaseInsensitive);
        if (group != 0)
            return group < 0;
        const qint64 leftTrack = left.value(QStringLiteral("musicTrackNumber")).toLongLong();
        const qint64 rightTrack = right.value(QStringLiteral("musicTrackNumber")).toLongLong();
        if (leftTrack != rightTrack)
            return leftTrack < rightTrack;
        return QString::compare(left.value(QStringLiteral("musicName")).toString(),
                                right.value(QStringLiteral("musicName")).toString(), Qt::CaseInsensitive)
               < 0;
    });
    m_selectedMediaAry = songs;
}

#define QV_SELECTION_SETTER(setter, member, signal) \
    void QVMediaSelectionCenter::setter(decltype(member.load()) value) \
    { \
        if (member.exchange(value) != value) \
            emit signal(); \
    }

QV_SELECTION_SETTER(setIsMediaSelected, m_isMediaSelected, isMediaSelectedChanged)
QV_SELECTION_SETTER(setIsSelectOne, m_isSelectOne, isSelectOneChanged)
QV_SELECTION_SETTER(setFirstMediaIndex, m_firstMediaIndex, firstMediaIndexChanged)
QV_SELECTION_SETTER(setIsGroup, m_isGroup, isGroupChanged)
QV_SELECTION_SETTER(setSelectedMediaCount, m_selectedMediaCount, selectedMediaCountChanged)
QV_SELECTION_SETTER(setSelectedMediaType, m_selectedMediaType, selectedMediaTypeChanged)

#undef QV_SELECTION_SETTER
