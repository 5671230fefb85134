#include "PCContentsArray.h"

#include "NSImage_Utility.h"
#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "PCBurst.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryGroupForArray.h"
#include "PCGroupContent.h"
#include "PCLibraryTasksPause.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCQuova.h"
#include "QVThumbnailCache.h"

#include <algorithm>

namespace {

const QString kPhotoClass = QStringLiteral("object.item.imageItem.photo");
const QString kMovieClass = QStringLiteral("object.item.videoItem.movie");
constexpr int kGalleryCollection = 1;
constexpr int kBigThumbnail = 1;
constexpr qsizetype kPreviewCount = 3;

// One candidate of a summary: the ID of a plain file, or an item that heads
// a burst or belongs to a highlight video.
struct SummaryEntry
{
    QString mediaID;
    PCGalleryContentPtr item;
};

struct SummaryLists
{
    QList<SummaryEntry> contents;
    PCGalleryContentList bursts;
    PCGalleryContentList quovas;
    PCGalleryContentList newQuovas;
};

PCMediaFilePtr fetchRecord(const QString& mediaID)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QList<PCMediaFilePtr> found = store->fetchMediaFiles(
        store->getManagedObjectContextForCurrentThread(), VLPredicate::equal(QStringLiteral("mediaID"), mediaID), {}, 1);
    return found.isEmpty() ? nullptr : found.first();
}

QImage cachedThumbnail(const QString& mediaID)
{
    return QVThumbnailCache::sharedQVThumbnailCache()->thumbnailForMediaUUID(mediaID, kBigThumbnail);
}

bool holdsID(const PCGalleryContent& entry, const std::optional<PCGalleryContentList>& members, const QString& id)
{
    if (entry.gallaryID() == id)
        return true;
    return members && std::any_of(members->begin(), members->end(),
                                  [&](const PCGalleryContentPtr& member) { return member->gallaryID() == id; });
}

void summaryBurst(const PCGalleryContentPtr& item, SummaryLists& lists)
{
    bool isCover = false;
    if (!PCBurst::isBurstImage(item->galleryName(), &isCover)) {
        lists.contents.append({item->gallaryID(), nullptr});
        return;
    }
    item->setIsCover(isCover);
    const QString burstName = PCBurst::burstName(item->galleryName());
    if (burstName.isNull()) {
        lists.contents.append({item->gallaryID(), nullptr});
        return;
    }
    item->setBurstName(burstName);
    const auto found = std::find_if(lists.bursts.begin(), lists.bursts.end(),
                                    [&](const PCGalleryContentPtr& head) { return head->isSameBurst(*item); });
    if (found == lists.bursts.end()) {
        lists.bursts.append(item);
        lists.contents.append({QString(), item});
        return;
    }
    const PCGalleryContentPtr head = *found;
    if (holdsID(*head, head->burstFiles(), item->gallaryID()))
        return;
    if (!head->burstFiles()) {
        head->setBurstFiles(PCGalleryContentList{head->copy()});
        head->setGalleryName(head->burstName());
        head->setBurstCoverIndex(0);
    }
    PCGalleryContentList members = *head->burstFiles();
    members.append(item);
    head->setBurstFiles(members);
    if (item->isCover())
        head->setCover(members.size() - 1);
}

void summaryQuova(const PCMediaFile& record, const PCGalleryContentPtr& item, SummaryLists& lists, bool newForm)
{
    const QString name = record.mediaName().value_or(QString());
    bool isShot = false;
    bool isVideo = false;
    const bool accepted = newForm ? PCQuova::isNewQuovaFile(name, &isShot, &isVideo) : PCQuova::isQuovaFile(name, &isShot);
    if (!accepted) {
        lists.contents.append({item->gallaryID(), nullptr});
        return;
    }
    if (newForm || isShot)
        item->setIsShot(isShot);
    const QString quovaName = newForm ? PCQuova::getNewQuovaName(item->galleryName()) : PCQuova::quovaName(item->galleryName());
    if (quovaName.isNull()) {
        lists.contents.append({item->gallaryID(), nullptr});
        return;
    }
    item->setQuovaName(quovaName);
    PCGalleryContentList& heads = newForm ? lists.newQuovas : lists.quovas;
    const auto found = std::find_if(heads.begin(), heads.end(),
                                    [&](const PCGalleryContentPtr& head) { return head->isSameQuova(*item); });
    if (found == heads.end()) {
        heads.append(item);
        lists.contents.append({QString(), item});
        return;
    }
    const PCGalleryContentPtr head = *found;
    if (holdsID(*head, head->quovaFiles(), item->gallaryID()))
        return;
    if (!head->quovaFiles()) {
        head->setQuovaFiles(PCGalleryContentList{head->copy()});
        head->setGalleryName(head->quovaName());
        head->setQuovaShotIndex(0);
    }
    PCGalleryContentList members = *head->quovaFiles();
    members.append(item);
    head->setQuovaFiles(members);
    if (item->isShot())
        head->setShot(members.size() - 1);
    lists.contents.append({QString(), item});
}

void summaryFile(const QString& mediaID, bool isBurst, bool isQuova, bool isNewQuova, SummaryLists& lists,
                 PCMediaFilePtr record)
{
    if (!isBurst && !isQuova && !isNewQuova) {
        lists.contents.append({mediaID, nullptr});
        return;
    }
    if (!record)
        record = fetchRecord(mediaID);
    if (!record)
        return;
    const QString mediaClass = record->mediaClass().value_or(QString());
    if (isNewQuova && mediaClass == kMovieClass
        && !PCGalleryContent::isValidQuovaVideo(record->mediaPath().value_or(QString()))) {
        lists.contents.append({mediaID, nullptr});
        return;
    }
    auto item = std::make_shared<PCGalleryContent>();
    item->setGalleryPath(record->mediaPath().value_or(QString()));
    item->setGallaryID(record->mediaID().value_or(QString()));
    const auto date = record->mediaDate();
    item->setGalleryDate(date && date->isValid() ? double(date->toMSecsSinceEpoch()) / 1000.0 : 0.0);
    item->setGalleryName(record->mediaName().value_or(QString()));
    if (mediaClass == kPhotoClass) {
        item->setGalleryType(PCGalleryContent::TypePhoto);
        if (isBurst) {
            summaryBurst(item, lists);
            return;
        }
    } else {
        item->setGalleryType(PCGalleryContent::TypeVideo);
    }
    if (isQuova)
        summaryQuova(*record, item, lists, false);
    else if (isNewQuova)
        summaryQuova(*record, item, lists, true);
    else
        // A video named like a burst shot is no burst: it shows as itself.
        lists.contents.append({mediaID, nullptr});
}

void finishSummary(PCGroupContent& group, SummaryLists& lists)
{
    for (const PCGalleryContentList* heads : {&lists.quovas, &lists.newQuovas}) {
        for (const PCGalleryContentPtr& head : *heads) {
            if (!head->quovaFiles())
                continue;
            bool sawShot = false;
            bool sawVideo = false;
            for (const PCGalleryContentPtr& member : *head->quovaFiles()) {
                sawShot = sawShot || member->isShot();
                sawVideo = sawVideo || member->galleryType() == PCGalleryContent::TypeVideo;
                if (sawShot && sawVideo)
                    break;
            }
            if (!(sawShot && sawVideo))
                continue;
            for (const PCGalleryContentPtr& member : *head->quovaFiles())
                member->setIsDiscarded(true);
        }
    }
    QStringList shownIDs;
    for (const SummaryEntry& entry : std::as_const(lists.contents)) {
        if (!entry.item)
            shownIDs.append(entry.mediaID);
        else if (!entry.item->isDiscarded())
            shownIDs.append(entry.item->gallaryID());
    }
    group.setGroupContensCount(shownIDs.size());
    const QList<QImage> pictures = PCContentsArray::thumbnailArrayForMediaIDs(shownIDs);
    group.setGroupThumbnails(pictures);
    group.setGroupThumbnail(pictures.first());
}

void classifyAndSummarise(const QString& mediaID, const QString& name, SummaryLists& lists,
                          const PCMediaFilePtr& record)
{
    summaryFile(mediaID, PCBurst::isBurstImage(name), PCQuova::matchesQuova(name), PCQuova::matchesNewQuova(name),
                lists, record);
}

// The burst member or plain entry of the list that is the record's; its
// entry's index, -1 when none.
struct ShownMatch
{
    qsizetype entryIndex = -1;
    PCGalleryContentPtr entry;
    qint64 memberIndex = -1;
};

ShownMatch findShown(const PCGalleryContentList& list, const QString& mediaID)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const PCGalleryContentPtr& entry = list.at(i);
        if (const auto& members = entry->burstFiles()) {
            for (qsizetype m = 0; m < members->size(); ++m) {
                if (members->at(m)->gallaryID() == mediaID)
                    return {i, entry, m};
            }
        } else if (entry->gallaryID() == mediaID) {
            return {i, entry, -1};
        }
    }
    return {};
}

void refreshShown(const ShownMatch& match)
{
    if (match.memberIndex < 0) {
        match.entry->refreshGallery(!match.entry->galleryThumbnail().isNull());
        return;
    }
    const PCGalleryContentPtr member = match.entry->burstFiles()->at(match.memberIndex);
    member->refreshGallery(!member->galleryThumbnail().isNull());
    if (member->isCover())
        match.entry->setCover(match.memberIndex);
}

} // namespace

void PCContentsArray::galleryGroupSummaryAlbum(PCGroupContent& group)
{
    SummaryLists lists;
    for (const PCPhotoAlbumIDs& row : PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumIDsOrderByName(group.groupUUID()))
        classifyAndSummarise(row.photoID(), row.photoName(), lists, nullptr);
    finishSummary(group, lists);
}

void PCContentsArray::galleryGroupSummaryAlbum(PCGroupContent& group, const MediaFiles& mediaFiles)
{
    MediaFiles sorted;
    for (const auto& record : mediaFiles) {
        if (record)
            sorted.append(record);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const PCMediaFilePtr& a, const PCMediaFilePtr& b) {
        return a->mediaName().value_or(QString()).compare(b->mediaName().value_or(QString()), Qt::CaseInsensitive) < 0;
    });
    SummaryLists lists;
    for (const PCMediaFilePtr& record : std::as_const(sorted))
        classifyAndSummarise(record->mediaID().value_or(QString()), record->mediaName().value_or(QString()), lists,
                             record);
    finishSummary(group, lists);
}

QList<QImage> PCContentsArray::thumbnailArrayForMediaIDs(const QStringList& mediaIDs)
{
    QList<QImage> pictures;
    QList<QImage> videoPlaceholders;
    for (const QString& mediaID : mediaIDs) {
        if (pictures.size() >= kPreviewCount)
            break;
        const QImage image = cachedThumbnail(mediaID);
        if (!image.isNull()) {
            pictures.append(image);
            continue;
        }
        const PCMediaFilePtr record = fetchRecord(mediaID);
        if (record && record->mediaClass().value_or(QString()) == kMovieClass)
            videoPlaceholders.append(imageNamed_2(QStringLiteral("icon_video_default")));
    }
    for (const QImage& placeholder : std::as_const(videoPlaceholders)) {
        if (pictures.size() >= kPreviewCount)
            break;
        pictures.append(placeholder);
    }
    while (pictures.size() < kPreviewCount)
        pictures.append(imageNamed_2(QStringLiteral("icon_photo_album")));
    return pictures;
}

PCGalleryContentList PCContentsArray::galleryGroupAlbum(const QString& albumID, quint32 countLimit, bool isPhotoOnly)
{
    const PCLibraryTasksPause pause;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    PCGalleryGroupForArray grouper;
    for (const PCPhotoAlbumIDs& row : PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumIDsOrderByName(albumID)) {
        const PCMediaFilePtr record = collection->getMediaFromCollection(row.photoID(), kGalleryCollection);
        if (!record)
            continue;
        if (grouper.groupMediaFiles({record}, countLimit, isPhotoOnly))
            break;
    }
    return grouper.takeArray();
}

PCGalleryContentList PCContentsArray::galleryGroupTime(const QString& eventID, quint32 countLimit, bool isPhotoOnly)
{
    const auto event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(eventID);
    MediaFiles records;
    if (event) {
        event->enumerateItemsWithOrder(2, [&records](const OBLEvent::MediaFilePtr& item, bool&) {
            if (item)
                records.append(item);
        });
    }
    PCGalleryGroupForArray grouper;
    grouper.groupMediaFilesForAlbumTime(records, countLimit, isPhotoOnly, eventID);
    return grouper.takeArray();
}

void PCContentsArray::gallerySetThumbnail(const PCGalleryContentList& items)
{
    for (const PCGalleryContentPtr& item : items) {
        QImage image = cachedThumbnail(item->gallaryID());
        if (image.isNull() && item->galleryType() == PCGalleryContent::TypeVideo)
            image = imageNamed_2(QStringLiteral("icon_video_default"));
        item->setGalleryThumbnail(image);
    }
}

PCContentsArray::IndexSet PCContentsArray::getRemovedMedia(const MediaFiles& removed,
                                                           const PCGalleryContentList& currentArray)
{
    IndexSet answer;
    for (const PCMediaFilePtr& record : removed) {
        if (!record)
            continue;
        const QString mediaID = record->mediaID().value_or(QString());
        for (qsizetype i = 0; i < currentArray.size(); ++i) {
            const PCGalleryContentPtr& entry = currentArray.at(i);
            const auto touchedMember = [&](const PCGalleryContentList& members) -> qint64 {
                for (qsizetype m = members.size() - 1; m >= 0; --m) {
                    if (members.at(m)->gallaryID() == mediaID)
                        return m;
                }
                return -1;
            };
            if (entry->burstFiles()) {
                const qint64 member = touchedMember(*entry->burstFiles());
                if (member < 0)
                    continue;
                entry->removeBurstShotAtIndex(member);
                break;
            }
            if (entry->quovaFiles() && PCQuova::isNewQuovaFile(entry->quovaName())) {
                const qint64 member = touchedMember(*entry->quovaFiles());
                if (member < 0)
                    continue;
                entry->removeNewQuovaShotAtIndex(member);
                break;
            }
            if (entry->gallaryID() == mediaID) {
                answer.insert(i);
                break;
            }
        }
    }
    return answer;
}

void PCContentsArray::updateUpdatedMedia(const MediaFiles& updated, const PCGalleryContentList& currentArray,
                                         bool* isUpdated)
{
    for (const PCMediaFilePtr& record : updated) {
        if (!record)
            continue;
        const ShownMatch match = findShown(currentArray, record->mediaID().value_or(QString()));
        if (!match.entry)
            continue;
        refreshShown(match);
        if (isUpdated)
            *isUpdated = true;
    }
}

PCContentsArray::IndexSet PCContentsArray::updateUpdatedMediaForAlbumTime(const MediaFiles& updated,
                                                                          const PCGalleryContentList& currentArray,
                                                                          const QString& groupID, bool refreshGallery,
                                                                          bool* isUpdated)
{
    IndexSet answer;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    const auto events = OBLEventManager::sharedOBLEventManager();
    for (const PCMediaFilePtr& record : updated) {
        if (!record)
            continue;
        const QString mediaID = record->mediaID().value_or(QString());
        const ShownMatch match = findShown(currentArray, mediaID);
        if (!match.entry)
            continue;
        const PCMediaFilePtr current = collection->getMediaFromCollection(mediaID, kGalleryCollection);
        if (!current)
            continue;
        if (current->mediaClass().value_or(QString()) == kPhotoClass && events->isItem(mediaID, groupID)) {
            if (refreshGallery)
                refreshShown(match);
            if (isUpdated)
                *isUpdated = true;
        } else {
            answer.insert(match.entryIndex);
        }
    }
    return answer;
}

void PCContentsArray::updateAddedMedia(const MediaFiles& added, PCGalleryGroupForArray& galleryContents,
                                       const QString& albumID, bool* isAdded, bool isPhotoOnly)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const PCMediaFilePtr& record : added) {
        if (!record)
            continue;
        const QString mediaID = record->mediaID().value_or(QString());
        if (!media->isPhotoExisted(mediaID, albumID))
            continue;
        const PCMediaFilePtr current = collection->getMediaFromCollection(mediaID, kGalleryCollection);
        if (!current)
            continue;
        galleryContents.groupMediaFiles({current}, PCGalleryGroupForArray::NoLimit, isPhotoOnly);
        if (isAdded)
            *isAdded = true;
    }
}

void PCContentsArray::updateAddedMedia(const MediaFiles& added, PCGalleryContentList& currentArray,
                                       const QString& albumID, bool* isAdded, bool isPhotoOnly)
{
    PCGalleryGroupForArray grouper;
    grouper.setArray(std::move(currentArray));
    updateAddedMedia(added, grouper, albumID, isAdded, isPhotoOnly);
    currentArray = grouper.takeArray();
}

void PCContentsArray::updateAddedMediaForAlbumTime(const MediaFiles& added, PCGalleryGroupForArray& galleryContents,
                                                   const QString& groupName, bool* isAdded, bool isPhotoOnly)
{
    // The list's identifier is an event ID: the records are matched by
    // their ID alone, whatever month they were taken in.
    for (const PCMediaFilePtr& record : added) {
        if (!record)
            continue;
        const PCMediaFilePtr current = fetchRecord(record->mediaID().value_or(QString()));
        if (!current)
            continue;
        galleryContents.groupMediaFilesForAlbumTime({current}, PCGalleryGroupForArray::NoLimit, isPhotoOnly,
                                                    groupName);
        if (isAdded)
            *isAdded = true;
    }
}

void PCContentsArray::updateAddedMediaForAlbumTime(const MediaFiles& added, PCGalleryContentList& currentArray,
                                                   const QString& groupName, bool* isAdded, bool isPhotoOnly)
{
    const auto events = OBLEventManager::sharedOBLEventManager();
    MediaFiles inEvent;
    for (const PCMediaFilePtr& record : added) {
        if (record && events->isItem(record->mediaID().value_or(QString()), groupName))
            inEvent.append(record);
    }
    PCGalleryGroupForArray grouper;
    grouper.setArray(std::move(currentArray));
    updateAddedMediaForAlbumTime(inEvent, grouper, groupName, isAdded, isPhotoOnly);
    currentArray = grouper.takeArray();
}
