#include "PCGalleryGroupForArray.h"

#include "OBLEventMapPool.h"
#include "PCBurst.h"
#include "PCGalleryNameScan.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCQuova.h"


#include <algorithm>
#include <utility>

namespace {

const QString kGroupPhotoClass = QStringLiteral("object.item.imageItem.photo");

double secondsOf(const std::optional<QDateTime>& date)
{
    return date && date->isValid() ? double(date->toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

// Two items are one burst when their burst names and folders are equal but
// for case (PCGalleryContent::isSameBurst): this key is equal exactly then.
QString burstKey(const PCGalleryContent& item)
{
    if (item.burstName().isEmpty())
        return QString();
    return PCGalleryNameScan::folderOf(item.galleryPath()).toString().toCaseFolded() + QLatin1Char('/')
        + item.burstName().toCaseFolded();
}

} // namespace

void PCGalleryGroupForArray::setArray(PCGalleryContentList list)
{
    m_array = std::move(list);
    m_burstGroupsStale = true;
}

PCGalleryContentList PCGalleryGroupForArray::takeArray()
{
    m_burstGroupsStale = true;
    return std::exchange(m_array, PCGalleryContentList());
}

bool PCGalleryGroupForArray::groupMediaFiles(const MediaFiles& mediaFiles, quint32 countLimit, bool isPhotoOnly)
{
    return loadGroupMediaFiles(mediaFiles, countLimit, isPhotoOnly, false, QString());
}

bool PCGalleryGroupForArray::groupMediaFilesForAlbumTime(const MediaFiles& mediaFiles, quint32 countLimit,
                                                         bool isPhotoOnly, const QString& eventID)
{
    return loadGroupMediaFiles(mediaFiles, countLimit, isPhotoOnly, true, eventID);
}

bool PCGalleryGroupForArray::loadGroupMediaFiles(const MediaFiles& mediaFiles, quint32 countLimit, bool isPhotoOnly,
                                                 bool isAlbumTime, const QString& eventID)
{
    const bool phoneUsable = PCMapPool::usablePhone(false) != nullptr;
    const auto pool = PCMapPool::sharedPCMapPool();
    const auto eventPool = isAlbumTime && phoneUsable ? OBLEventMapPool::sharedOBLEventMapPool() : nullptr;
    for (const auto& mediaFile : mediaFiles) {
        if (!mediaFile)
            continue;
        auto item = std::make_shared<PCGalleryContent>();
        item->setGalleryPath(mediaFile->mediaPath().value_or(QString()));
        item->setGallaryID(mediaFile->mediaID().value_or(QString()));
        const auto original = mediaFile->mediaOriginalDate();
        item->setGalleryDate(secondsOf(original && original->isValid() ? original : mediaFile->mediaDate()));
        item->setGalleryName(mediaFile->mediaName().value_or(QString()));
        if (!phoneUsable)
            item->setGalleryMapStatus(-1);
        else if (eventPool)
            item->setGalleryMapStatus(eventPool->fetchMediaMapStatus(item->gallaryID(), eventID));
        else
            item->setGalleryMapStatus(pool->fetchGalleryMapStatus(item->gallaryID()));
        item->setGalleryType(mediaFile->mediaClass().value_or(QString()) == kGroupPhotoClass
                                 ? PCGalleryContent::TypePhoto
                                 : PCGalleryContent::TypeVideo);

        bool added = false;
        bool isQuovaFile = false;
        groupBurst(item, added);
        const PCGalleryContentPtr quovaGroup = groupQuova(*mediaFile, item, added, isQuovaFile);
        groupNewQuova(*mediaFile, item, added, isQuovaFile);
        if (quovaGroup && quovaGroup->quovaFiles()) {
            for (const PCGalleryContentPtr& member : *quovaGroup->quovaFiles()) {
                quovaGroup->setGalleryMapStatus(member->galleryMapStatus());
                if (member->galleryMapStatus() < 1)
                    break;
            }
        }
        if (!added && !(isPhotoOnly && item->galleryType() == PCGalleryContent::TypeVideo))
            appendEntry(item);
        if (!isQuovaFile && countLimit != NoLimit && quint64(m_array.size()) > countLimit) {
            m_array.removeLast();
            m_burstGroupsStale = true;
            refreshContentIDs();
            return true;
        }
    }
    checkErrorBurst();
    refreshContentIDs();
    return false;
}

void PCGalleryGroupForArray::refreshContentIDs()
{
    for (const PCGalleryContentPtr& entry : m_array) {
        const auto& members = entry->burstFiles() ? entry->burstFiles() : entry->quovaFiles();
        QStringList ids;
        if (members) {
            for (const PCGalleryContentPtr& member : *members)
                ids.append(member->gallaryID());
        } else {
            ids.append(entry->gallaryID());
        }
        entry->setContentUUIDsAry(ids);
    }
}

void PCGalleryGroupForArray::groupBurst(const PCGalleryContentPtr& item, bool& added)
{
    item->setBurstType(0);
    bool isCover = false;
    if (item->galleryType() != PCGalleryContent::TypePhoto || !PCBurst::isBurstImage(item->galleryName(), &isCover))
        return;
    item->setBurstType(PCBurst::burstType(item->galleryName()));
    item->setIsCover(isCover);
    item->setBurstName(PCBurst::burstName(item->galleryName()));
    const PCGalleryContentPtr group = burstGroupOf(*item);
    if (!group)
        return;
    if (!group->burstFiles()) {
        group->setBurstFiles(PCGalleryContentList{group->copy()});
        group->setGalleryName(group->burstName());
    }
    PCGalleryContentList members = *group->burstFiles();
    if (members.size() == 1 && !item->isCover())
        group->setBurstCoverIndex(0);
    const bool known = std::any_of(members.begin(), members.end(), [&](const PCGalleryContentPtr& member) {
        return member->gallaryID() == item->gallaryID();
    });
    if (known) {
        added = true;
        return;
    }
    members.append(item);
    group->setBurstFiles(members);
    if (item->isCover())
        group->setCover(members.size() - 1);
    if (item->galleryMapStatus() != 1)
        group->setGalleryMapStatus(item->galleryMapStatus());
    added = true;
}

PCGalleryContentPtr PCGalleryGroupForArray::burstGroupOf(const PCGalleryContent& item)
{
    if (m_burstGroupsStale) {
        m_burstGroups.clear();
        for (const PCGalleryContentPtr& entry : std::as_const(m_array)) {
            if (entry->galleryType() != PCGalleryContent::TypePhoto)
                continue;
            const QString key = burstKey(*entry);
            if (!key.isNull() && !m_burstGroups.contains(key))
                m_burstGroups.insert(key, entry);
        }
        m_burstGroupsStale = false;
    }
    const QString key = burstKey(item);
    return key.isNull() ? nullptr : m_burstGroups.value(key);
}

void PCGalleryGroupForArray::appendEntry(const PCGalleryContentPtr& entry)
{
    m_array.append(entry);
    if (m_burstGroupsStale || entry->galleryType() != PCGalleryContent::TypePhoto)
        return;
    const QString key = burstKey(*entry);
    if (!key.isNull() && !m_burstGroups.contains(key))
        m_burstGroups.insert(key, entry);
}

void PCGalleryGroupForArray::sweepQuova(const PCGalleryContentPtr& group)
{
    PCGalleryContentList members = *group->quovaFiles();
    for (qsizetype index = m_array.size() - 1; index >= 0; --index) {
        const PCGalleryContentPtr entry = m_array.at(index);
        if (entry == group || entry->isShot() || !entry->isSameQuova(*group))
            continue;
        members.append(entry);
        m_array.removeAt(index);
        m_burstGroupsStale = true;
    }
    group->setQuovaFiles(members);
}

PCGalleryContentPtr PCGalleryGroupForArray::groupQuova(const PCMediaFile& mediaFile, const PCGalleryContentPtr& item,
                                                        bool& added, bool& isQuovaFile)
{
    bool isShot = false;
    if (!PCQuova::isQuovaFile(mediaFile.mediaName().value_or(QString()), &isShot))
        return nullptr;
    isQuovaFile = true;
    if (isShot)
        item->setIsShot(true);
    const QString name = PCQuova::quovaName(item->galleryName());
    if (!name.isNull())
        item->setQuovaName(name);

    const auto findEntry = [&](auto&& wanted) {
        const auto found = std::find_if(m_array.begin(), m_array.end(), wanted);
        return found == m_array.end() ? nullptr : *found;
    };
    if (item->galleryType() != PCGalleryContent::TypePhoto) {
        const PCGalleryContentPtr shot =
            findEntry([&](const PCGalleryContentPtr& entry) { return entry->isShot() && entry->isSameQuova(*item); });
        if (!shot)
            return nullptr;
        shot->setQuovaShotIndex(0);
        shot->setQuovaFiles(PCGalleryContentList{shot->copy(), item});
        added = true;
        sweepQuova(shot);
        return shot;
    }
    if (item->isShot()) {
        const PCGalleryContentPtr video = findEntry([&](const PCGalleryContentPtr& entry) {
            return entry->galleryType() == PCGalleryContent::TypeVideo && entry->isSameQuova(*item);
        });
        if (!video)
            return nullptr;
        item->setQuovaShotIndex(0);
        item->setQuovaFiles(PCGalleryContentList{item->copy(), video});
        m_array.removeOne(video);
        m_array.append(item);
        m_burstGroupsStale = true;
        added = true;
        sweepQuova(item);
        return item;
    }
    const PCGalleryContentPtr shot = findEntry([&](const PCGalleryContentPtr& entry) {
        return entry->isShot() && entry->isSameQuova(*item) && entry->quovaFiles();
    });
    if (!shot)
        return nullptr;
    shot->setQuovaFiles(*shot->quovaFiles() + PCGalleryContentList{item});
    added = true;
    return shot;
}

void PCGalleryGroupForArray::groupNewQuova(const PCMediaFile& mediaFile, const PCGalleryContentPtr& item, bool& added,
                                           bool& isQuovaFile)
{
    bool isShot = false;
    bool isVideo = false;
    const QString fileName = mediaFile.mediaName().value_or(QString());
    if (!PCQuova::isNewQuovaFile(fileName, &isShot, &isVideo))
        return;
    item->setIsShot(isShot);
    item->setQuovaName(PCQuova::getNewQuovaName(item->galleryName()));
    PCGalleryContentPtr partner;
    if (item->galleryType() == PCGalleryContent::TypePhoto) {
        for (const PCGalleryContentPtr& entry : m_array) {
            if (entry->galleryType() == PCGalleryContent::TypeVideo && entry->isSameQuova(*item)) {
                partner = entry;
                break;
            }
        }
    } else if (item->isValidQuovaVideo()) {
        for (const PCGalleryContentPtr& entry : m_array) {
            if (entry->isShot() && entry->isSameQuova(*item)) {
                partner = entry;
                break;
            }
        }
    }
    if (!partner)
        return;
    partner->groupNewQuova(item);
    added = true;
    isQuovaFile = true;
}

void PCGalleryGroupForArray::checkErrorBurst()
{
    PCGalleryContentList broken;
    for (const PCGalleryContentPtr& entry : m_array) {
        const auto& members = entry->burstFiles();
        if (!members || members->isEmpty())
            continue;
        const qint64 cover = entry->burstCoverIndex();
        if (cover < 0 || cover >= members->size() || !members->at(cover)->isCover())
            broken.append(entry);
    }
    for (const PCGalleryContentPtr& entry : broken)
        m_array.removeOne(entry);
    for (const PCGalleryContentPtr& entry : broken)
        m_array.append(*entry->burstFiles());
    if (!broken.isEmpty())
        m_burstGroupsStale = true;
}

PCGalleryContentList PCGalleryGroupForArray::galleryGroupWithMediaFiles(const MediaFiles& mediaFiles)
{
    PCGalleryGroupForArray grouper;
    grouper.groupMediaFiles(mediaFiles, NoLimit, false);
    const auto byPath = [](const PCGalleryContentPtr& a, const PCGalleryContentPtr& b) {
        return a->galleryPath() < b->galleryPath();
    };
    // The stored indexes follow the shown member to its sorted place.
    const auto sortedIndex = [&](PCGalleryContentList& members, qint64 shown) {
        const PCGalleryContentPtr shownMember =
            shown >= 0 && shown < members.size() ? members.at(shown) : PCGalleryContentPtr();
        std::stable_sort(members.begin(), members.end(), byPath);
        const qsizetype at = shownMember ? members.indexOf(shownMember) : -1;
        return at < 0 ? shown : qint64(at);
    };
    PCGalleryContentList out = grouper.array();
    for (const PCGalleryContentPtr& entry : out) {
        if (auto members = entry->burstFiles()) {
            const qint64 shown = sortedIndex(*members, entry->burstCoverIndex());
            entry->setBurstFiles(std::move(members));
            entry->setBurstCoverIndex(shown);
        }
        if (auto members = entry->quovaFiles()) {
            const qint64 shown = sortedIndex(*members, entry->quovaShotIndex());
            entry->setQuovaFiles(std::move(members));
            entry->setQuovaShotIndex(shown);
        }
    }
    return out;
}
