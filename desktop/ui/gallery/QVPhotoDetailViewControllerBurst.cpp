// The detail page's bursts: the cover or a chosen shot in the picture, the
// burst strip in the bottom pane, keeping one shot, moving the cover mark
// and deleting a single shot.
#include "QVPhotoDetailViewController.h"

#include "QVPhotoDetailSupport.h"

#include "OBLLocalization.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryContent.h"
#include "PCGalleryGroupForArray.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCMediaOperation.h"
#include "QVDateFormateHelper.h"
#include "QVImageView.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVPVMediaContent.h"
#include "QVPageShell.h"
#include "QVThumbnailCache.h"
#include "QVViewPathMgr.h"
#include "VLPredicate.h"

#include <QFileInfo>


namespace {


QList<PCMediaFilePtr> detailRecordsOf(const QStringList& mediaIDs, bool withRemoved = false)
{
    QVariantList ids;
    for (const QString& id : mediaIDs)
        ids.append(id);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const VLPredicate predicate = VLPredicate::in(QStringLiteral("mediaID"), ids);
    return withRemoved ? store->fetchAllMediaFiles(store->getManagedObjectContextForCurrentThread(), predicate)
                       : store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(), predicate);
}

// The one gallery item the records group to; null for none or several.
PCGalleryContentPtr detailOnlyItem(const QList<PCMediaFilePtr>& records)
{
    const PCGalleryContentList items = PCGalleryGroupForArray::galleryGroupWithMediaFiles(records);
    return items.size() == 1 ? items.first() : nullptr;
}

// The gallery item of exactly one record of the ID.
PCGalleryContentPtr detailItemOfOneRecord(const QString& mediaID, bool withRemoved = false)
{
    const QList<PCMediaFilePtr> records = detailRecordsOf({mediaID}, withRemoved);
    return records.size() == 1 ? detailOnlyItem(records) : nullptr;
}

QVariantMap detailIdAndPath(const PCGalleryContent& item)
{
    return {{QStringLiteral("PC_Media_ID"), item.gallaryID()}, {QStringLiteral("PC_Media_Path"), item.galleryPath()}};
}

// Library changes the page makes itself must not come back as folder
// changes while the files are rewritten.
class DetailPausedMonitorTasks
{
public:
    explicit DetailPausedMonitorTasks(QList<int> tasks) : m_tasks(std::move(tasks))
    {
        for (int index : m_tasks) {
            if (const auto task = PCMediaMonitor::sharedPCMediaMonitor()->mediaMonitorTask(index))
                task->stopMonitor();
        }
    }
    ~DetailPausedMonitorTasks()
    {
        for (int index : m_tasks) {
            if (const auto task = PCMediaMonitor::sharedPCMediaMonitor()->mediaMonitorTask(index))
                task->resumeMonitor();
        }
    }
    DetailPausedMonitorTasks(const DetailPausedMonitorTasks&) = delete;
    DetailPausedMonitorTasks& operator=(const DetailPausedMonitorTasks&) = delete;

private:
    const QList<int> m_tasks;
};

} // namespace

void QVPhotoDetailViewController::showBurst()
{
    if (!m_imgView)
        return;
    stopPlayQuovaVideo();
    stopReloadCustomImage();
    setEnableImageCrop(true);
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    QVPageShell::shared()->setActionList4Burst(
        mapStatusOfEntry(current));
    showBottomPane(4);
    handBurstToPreview(current, -1);
    const QString chosen = burstMediaFileUUID();
    m_imgView->asyncLoadCustomThumbnailByMediaUUID(chosen.isEmpty() ? photodetail::portraitID(current) : chosen);
}

void QVPhotoDetailViewController::stopShowBurst()
{
    hideBottomPane();
    QVThumbnailCache::sharedQVThumbnailCache()->cancelLoadThumbnailOperations();
    if (m_imgView)
        m_imgView->hide();
}

void QVPhotoDetailViewController::showBurstMediaFile(const QString& mediaID)
{
    if (mediaID.isEmpty())
        return;
    {
        const std::scoped_lock lock(m_lock);
        m_burstMediaFileUUID = mediaID;
    }
    postUpdateGalleryDetail(mediaID);
    loadContentsViews();
}

// A burst has the photo's edits, plus its own two.
void QVPhotoDetailViewController::doAction4Burst(quint64 tag)
{
    switch (tag) {
    case 7:
        resetBestShot();
        break;
    case 8:
        changeCover();
        break;
    default:
        doAction4Photo(tag);
        break;
    }
}

void QVPhotoDetailViewController::resetBestShot()
{
    const DetailPausedMonitorTasks paused({1, 0, 2});
    m_inBurstBestShot = true;
    const auto finish = qScopeGuard([this] { m_inBurstBestShot = false; });

    if (QVMessageBox::sharedQVMessageBox()->messageBox(photodetail::localized("Keep_photo"),
            QVMessageBox::StyleOK | QVMessageBox::StyleCancel, photodetail::localized("Selecting_Ok_burst"),
            QStringLiteral("Keep_photo"))
        != 1)
        return;
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    if (!current)
        return;
    const QString chosen = burstMediaFileUUID();
    const QString kept = chosen.isEmpty() ? photodetail::portraitID(current) : chosen;
    const PCGalleryContentPtr item = detailOnlyItem(detailRecordsOf(current->contentUUIDsAry()));
    if (!item)
        return;
    QVariantList members;
    int keptAt = -1;
    for (const PCGalleryContentPtr& member : item->burstFiles().value_or(PCGalleryContentList())) {
        if (!member)
            continue;
        if (member->gallaryID() == kept)
            keptAt = int(members.size());
        members.append(detailIdAndPath(*member));
    }
    // Keeping "member 0" for a kept file that is not a member would delete
    // the very shot the user chose: nothing is kept, nothing deleted.
    if (keptAt < 0) {
        PCLogControl::outputLog("QVPhotoDetailViewController keep best shot: %s is no member of the burst",
                                qPrintable(kept));
        return;
    }
    if (!PCMediaOperation::sharedPCMediaOperation()->bestShot(members, keptAt))
        return;

    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    QStringList keys = paths->level1Keys();
    QStringList values = paths->level1Values();
    const qsizetype at = keys.indexOf(photodetail::burstKey);
    if (at >= 0 && at < values.size()) {
        keys[at] = photodetail::photoKey;
        values[at] = kept;
    } else {
        // A page paged onto the burst has no burst key: the photo's key goes
        // with its value, so that the pairs stay whole.
        keys.append(photodetail::photoKey);
        values.append(kept);
    }
    paths->resetViewPathForLevel1forKeys(keys, values, false, {});
}

void QVPhotoDetailViewController::changeCover()
{
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    const QString chosen = burstMediaFileUUID();
    if (!current || chosen.isEmpty() || chosen == photodetail::portraitID(current))
        return;
    const PCGalleryContentPtr newCover = detailItemOfOneRecord(chosen);
    const PCGalleryContentPtr oldCover = detailItemOfOneRecord(photodetail::portraitID(current));
    if (!newCover || !oldCover)
        return;
    const QVariantMap oldDict = detailIdAndPath(*oldCover);
    const QVariantMap newDict = detailIdAndPath(*newCover);
    QVThumbnailCache::sharedQVThumbnailCache()->removeThumbnailByMediaUUIDs({oldCover->gallaryID()});
    PCLogControl::outputLog("QVPhotoDetailViewController (BurstSupport) changeCover oldCover:%s newCover:%s",
                            qPrintable(oldCover->galleryPath()), qPrintable(newCover->galleryPath()));

    const DetailPausedMonitorTasks paused({1, 0, 2});
    PCMediaOperation::sharedPCMediaOperation()->changeCover(oldDict, newDict);

    // The entry again from its members' records: the cover's new name makes
    // a new portrait.
    const PCGalleryContentPtr item = detailOnlyItem(detailRecordsOf(current->contentUUIDsAry()));
    if (!item)
        return;
    const QList<PCMediaFilePtr> portraits = detailRecordsOf({item->gallaryID()});
    if (portraits.size() != 1)
        return;
    auto rebuilt = std::make_shared<QVPVMediaContent>();
    rebuilt->setPortrait(portraits.first());
    rebuilt->setDateStr(QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(
        portraits.first()->mediaDate().value_or(QDateTime())));
    rebuilt->setGroupUUID(current->groupUUID());
    if (item->burstFiles()) {
        rebuilt->setType(QVPVMediaContent::BurstGroup);
        QStringList ids;
        for (const PCGalleryContentPtr& member : *item->burstFiles()) {
            if (member)
                ids.append(member->gallaryID());
        }
        rebuilt->setContentUUIDsAry(ids);
    } else {
        rebuilt->contentUUIDsAry().append(item->gallaryID());
    }
    {
        const std::scoped_lock lock(m_lock);
        const qsizetype at = m_mediaContentAry.indexOf(current);
        if (at >= 0)
            m_mediaContentAry[at] = rebuilt;
        m_mediaContent = rebuilt;
        m_burstMediaFileUUID.clear();
    }
    m_allowReplayQuova = true;
    loadContentsViews();
}

void QVPhotoDetailViewController::deleteSingleBurstFile()
{
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    if (!current || current->type() != QVPVMediaContent::BurstGroup || current->contentUUIDsAry().isEmpty())
        return;
    const QString chosen = burstMediaFileUUID();
    const QString target = chosen.isEmpty() ? photodetail::portraitID(current) : chosen;
    const QList<PCMediaFilePtr> records = detailRecordsOf({target});
    if (records.size() != 1)
        return;
    const PCGalleryContentPtr item = detailOnlyItem(records);
    if (!item)
        return;
    QVariantMap file = detailIdAndPath(*item);
    file.insert(QStringLiteral("PC_Media_Type"), qint64(item->galleryType()));
    file.insert(QStringLiteral("PC_Media_Map_Status"), mapStatusOfEntry(current));
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    selection->clearSelection();
    selection->doAction([&](QVMediaSelectionCenter& center) {
        center.setSelectedMediaType(QVMediaSelectionCenter::TypeLibraryPhoto);
        center.setIsMediaSelected(true);
        center.setIsGroup(false);
        center.setSelectionAry({file});
        center.setSelectionDict({{target, file}});
        center.setSelectedMediaCount(1);
        center.setIsSelectOne(true);
    });
    if (!chosen.isEmpty()) {
        const QStringList members = current->contentUUIDsAry();
        const qsizetype at = members.indexOf(target);
        const QString next = at >= 0 && at + 1 < members.size() ? members.at(at + 1) : members.first();
        const std::scoped_lock lock(m_lock);
        m_burstMediaFileUUID = next;
    }
}

void QVPhotoDetailViewController::changeCoverForDelete()
{
    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    if (!current || current->type() != QVPVMediaContent::BurstGroup)
        return;
    const QStringList members = current->contentUUIDsAry();
    if (members.isEmpty())
        return;
    const QString oldCoverID = photodetail::portraitID(current);
    const QString candidate = members.first() == oldCoverID && members.size() >= 2 ? members.at(1) : members.first();
    const PCGalleryContentPtr newCover = detailItemOfOneRecord(candidate);
    if (!newCover)
        return;
    QVariantMap oldDict;
    const QList<PCMediaFilePtr> oldRecords = detailRecordsOf({oldCoverID}, true);
    if (oldRecords.size() == 1) {
        const PCGalleryContentPtr oldCover = detailOnlyItem(oldRecords);
        if (!oldCover)
            return;
        oldDict = detailIdAndPath(*oldCover);
        QVThumbnailCache::sharedQVThumbnailCache()->removeThumbnailByMediaUUIDs({oldCover->gallaryID()});
    }
    const DetailPausedMonitorTasks paused({1, 0, 2});
    PCMediaOperation::sharedPCMediaOperation()->changeCover(oldDict, detailIdAndPath(*newCover));
}
