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

// Two items are one highlight video exactly when this key is equal
// (PCGalleryContent::isSameQuova).
QString quovaKey(const PCGalleryContent& item)
{
    if (item.quovaName().isEmpty())
        return QString();
    return PCGalleryNameScan::folderOf(item.galleryPath()).toString().toCaseFolded() + QLatin1Char('/')
        + item.quovaName().toCaseFolded();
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

namespace {

PCGalleryGroupForArray::RecordAt recordsOf(const PCGalleryGroupForArray::MediaFiles& mediaFiles)
{
    return [&mediaFiles](qsizetype index) { return mediaFiles.at(index).get(); };
}

} // namespace

bool PCGalleryGroupForArray::groupMediaFiles(const MediaFiles& mediaFiles, quint32 countLimit, bool isPhotoOnly)
{
    return loadGroupMediaFiles(mediaFiles.size(), recordsOf(mediaFiles), countLimit, isPhotoOnly, false, QString());
}

bool PCGalleryGroupForArray::groupMediaFilesForAlbumTime(const MediaFiles& mediaFiles, quint32 countLimit,
                                                         bool isPhotoOnly, const QString& eventID)
{
    return loadGroupMediaFiles(mediaFiles.size(), recordsOf(mediaFiles), countLimit, isPhotoOnly, true, eventID);
}

bool PCGalleryGroupForArray::loadGroupMediaFiles(qsizetype count, const RecordAt& recordAt, quint32 countLimit,
                                                 bool isPhotoOnly, bool isAlbumTime, const QString& eventID)
{
    const bool phoneUsable = PCMapPool::usablePhone(false) != nullptr;
    const auto pool = PCMapPool::sharedPCMapPool();
    const auto eventPool = isAlbumTime && phoneUsable ? OBLEventMapPool::sharedOBLEventMapPool() : nullptr;
    for (qsizetype index = 0; index < count; ++index) {
        const PCMediaFile* mediaFile = recordAt(index);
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
            appendEntry(item, true);
        if (!isQuovaFile && countLimit != NoLimit && quint64(m_array.size()) > countLimit) {
            unindexEntry(m_array.takeLast());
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

void PCGalleryGroupForArray::rebuildIndexes()
{
    m_burstEntries.clear();
    m_quovaEntries.clear();
    m_burstGroupsStale = false;
    for (const PCGalleryContentPtr& entry : std::as_const(m_array))
        appendEntry(entry, false);
}

PCGalleryContentPtr PCGalleryGroupForArray::burstGroupOf(const PCGalleryContent& item)
{
    if (m_burstGroupsStale)
        rebuildIndexes();
    const QString key = burstKey(item);
    if (key.isNull())
        return nullptr;
    const auto found = m_burstEntries.constFind(key);
    return found == m_burstEntries.cend() || found->isEmpty() ? nullptr : found->first();
}

const PCGalleryContentList& PCGalleryGroupForArray::quovaEntriesOf(const PCGalleryContent& item)
{
    static const PCGalleryContentList none;
    if (m_burstGroupsStale)
        rebuildIndexes();
    const QString key = quovaKey(item);
    if (key.isNull())
        return none;
    const auto found = m_quovaEntries.constFind(key);
    return found == m_quovaEntries.cend() ? none : *found;
}

void PCGalleryGroupForArray::appendEntry(const PCGalleryContentPtr& entry, bool toArray)
{
    if (toArray)
        m_array.append(entry);
    if (m_burstGroupsStale)
        return;
    if (entry->galleryType() == PCGalleryContent::TypePhoto) {
        const QString key = burstKey(*entry);
        if (!key.isNull())
            m_burstEntries[key].append(entry);
    }
    const QString key = quovaKey(*entry);
    if (!key.isNull())
        m_quovaEntries[key].append(entry);
}

void PCGalleryGroupForArray::unindexEntry(const PCGalleryContentPtr& entry)
{
    if (m_burstGroupsStale)
        return;
    const auto drop = [&entry](QHash<QString, PCGalleryContentList>& index, const QString& key) {
        if (key.isNull())
            return;
        const auto found = index.find(key);
        if (found == index.end())
            return;
        found->removeOne(entry);
        if (found->isEmpty())
            index.erase(found);
    };
    drop(m_burstEntries, burstKey(*entry));
    drop(m_quovaEntries, quovaKey(*entry));
}

void PCGalleryGroupForArray::removeEntry(const PCGalleryContentPtr& entry)
{
    m_array.removeOne(entry);
    unindexEntry(entry);
}

void PCGalleryGroupForArray::sweepQuova(const PCGalleryContentPtr& group)
{
    PCGalleryContentList members = *group->quovaFiles();
    const PCGalleryContentList entries = quovaEntriesOf(*group);
    for (qsizetype index = entries.size() - 1; index >= 0; --index) {
        const PCGalleryContentPtr& entry = entries.at(index);
        if (entry == group || entry->isShot() || !entry->isSameQuova(*group))
            continue;
        members.append(entry);
        removeEntry(entry);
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
        const PCGalleryContentList& entries = quovaEntriesOf(*item);
        const auto found = std::find_if(entries.begin(), entries.end(), wanted);
        return found == entries.end() ? nullptr : *found;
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
        removeEntry(video);
        appendEntry(item, true);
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
    const PCGalleryContentList entries = quovaEntriesOf(*item);
    if (item->galleryType() == PCGalleryContent::TypePhoto) {
        for (const PCGalleryContentPtr& entry : entries) {
            if (entry->galleryType() == PCGalleryContent::TypeVideo && entry->isSameQuova(*item)) {
                partner = entry;
                break;
            }
        }
    } else if (item->isValidQuovaVideo()) {
        for (const PCGalleryContentPtr& entry : entries) {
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
        removeEntry(entry);
    for (const PCGalleryContentPtr& entry : broken) {
        for (const PCGalleryContentPtr& member : *entry->burstFiles())
            appendEntry(member, true);
    }
}

bool PCGalleryGroupForArray::mayJoinGroup(const QString& fileName)
{
    // The three tests by which groupBurst, groupQuova and groupNewQuova
    // take a file in.
    return PCBurst::isBurstImage(fileName) || PCQuova::isQuovaFile(fileName) || PCQuova::isNewQuovaFile(fileName);
}

PCGalleryContentList PCGalleryGroupForArray::galleryGroupWithMediaFiles(const MediaFiles& mediaFiles)
{
    return galleryGroupWithRecords(mediaFiles.size(), recordsOf(mediaFiles));
}

PCGalleryContentList PCGalleryGroupForArray::galleryGroupWithRecords(qsizetype count, const RecordAt& recordAt)
{
    PCGalleryGroupForArray grouper;
    grouper.loadGroupMediaFiles(count, recordAt, NoLimit, false, false, QString());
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
