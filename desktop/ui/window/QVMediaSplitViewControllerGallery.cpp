// The gallery branch of the media split: the browser pages, the icon pages
// of an album or an event, and the detail pages of one photo, burst,
// highlight video, video or phone photo, each repairing the view path when
// what it names is gone.
#include "QVMediaSplitViewController.h"

#include "DeviceMediaPlayer.h"
#include "OBLEvent.h"
#include "OBLAutoEvent.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryContent.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMovieParser.h"
#include "QVAlbumIconsCVDataSource.h"
#include "QVDateFormateHelper.h"
#include "QVGalleryPhoneViewController.h"
#include "QVGalleryPhoneViewDataSource.h"
#include "QVMessageBox.h"
#include "QVNaviGalleryDataManager.h"
#include "QVPVIconsViewController.h"
#include "QVPageFactory.h"
#include "QVPVMediaContent.h"
#include "QVPhonePhotoDetailViewController.h"
#include "QVPhotoDetailViewController.h"
#include "QVTimelineIconsCVDataSource.h"
#include "QVVideoDetailViewController.h"
#include "QVViewPathMgr.h"
#include "VLPredicate.h"

#include <QFileInfo>
#include <QHash>

#include <typeinfo>

namespace {

const QString eventKey = QStringLiteral("32768");
const QString photoKey = QStringLiteral("512");
const QString videoKey = QStringLiteral("1024");
const QString burstKey = QStringLiteral("2048");
const QString highlightVideoKey = QStringLiteral("4096");
const QString slowMotionVideoKey = QStringLiteral("2097152");

// The value of the first of the keys found in level 1; null when none is
// there or its value stands for none.
QString firstValue(const QStringList& keys, const QStringList& values, const QStringList& wanted)
{
    for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i) {
        if (wanted.contains(keys.at(i))) {
            const QString& value = values.at(i);
            return value.isEmpty() || value == QLatin1String("nil") ? QString() : value;
        }
    }
    return {};
}

// Exactly one library record of the media ID, or none. The ID is bound.
PCMediaFilePtr uniqueMediaFile(const QString& mediaID)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QList<PCMediaFilePtr> found = store->fetchMediaFiles(
        store->getManagedObjectContextForCurrentThread(), VLPredicate::equal(QStringLiteral("mediaID"), mediaID), {},
        2);
    return found.size() == 1 ? found.first() : nullptr;
}

QString eventTitle(const OBLEvent& event)
{
    const std::type_info& kind = typeid(event);
    if (kind == typeid(OBLDayEvent))
        return event.eventDate().toString(QStringLiteral("MM/dd/yyyy"));
    if (kind == typeid(OBLMonthEvent))
        return event.eventDate().toString(QStringLiteral("MM/yyyy"));
    if (kind == typeid(OBLYearEvent))
        return event.eventDate().toString(QStringLiteral("yyyy"));
    return event.displayName();
}

// The albums the path's keys name. A media refresh drops the album data
// while it is built again: an album asked for meanwhile is waited for, as
// unknown rather than gone. Null when the path names none, or while there is
// still no album data.
std::optional<QStringList> albumsOfPath(QVNaviGalleryDataManager& albums, const QStringList& keys,
                                        const QStringList& values)
{
    std::optional<QStringList> found = albums.fetchPhotoAlbumsForKeys(keys, values);
    if (!found && !albums.dataAvailable()) {
        albums.waitForLoads();
        found = albums.fetchPhotoAlbumsForKeys(keys, values);
    }
    return found;
}

} // namespace

int QVMediaSplitViewController::galleryFilterType()
{
    static const QHash<QString, int> filters{
        {QStringLiteral("Filter_All"), 5},   {QStringLiteral("Filter_Photo"), 0}, {QStringLiteral("Filter_QUOVA"), 1},
        {QStringLiteral("Filter_Burst"), 2}, {QStringLiteral("Filter_Video"), 3},
    };
    return filters.value(QVViewPathMgr::sharedQVViewPathMgr()->filterForGalleryIcons(), 5);
}

bool QVMediaSplitViewController::setViewPathForGallery()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return false;
    switch (paths->level1KeyCode()) {
    case 0:
    case 1:
        showGalleryForMac();
        return true;
    case 2:
    case 6:
        showGalleryPhoneView();
        return true;
    case 3:
    case 5:
    case 7:
        return showGalleryForAlbum();
    case 32:
        showGalleryDisplaySettingForMac();
        return true;
    case 64:
        showGallerySyncSettingForMac();
        return true;
    case 514:
    case 518:
        return showPhonePhoto();
    case 515:
    case 517:
    case 519:
    case 2051:
    case 2053:
    case 2055:
    case 4099:
    case 4101:
    case 4103:
    case 33281:
    case 34817:
    case 36865:
        return showLocalPhotoBurstQuova();
    case 1026:
    case 1027:
    case 1029:
    case 1030:
    case 1031:
    case 33793:
    case 2097154:
    case 2097155:
    case 2097157:
    case 2097159:
    case 2129921:
        return showLocalVideo();
    case 32769:
        return showGalleryForEvent();
    default:
        return true;
    }
}

void QVMediaSplitViewController::showGallery()
{
    if (!centreIs("QVGalleryViewController"))
        showNewPage(QStringLiteral("QVGalleryViewController"), true);
}

void QVMediaSplitViewController::showGalleryForMac()
{
    showGallery();
}

void QVMediaSplitViewController::showGalleryIcons()
{
    if (!centreIs("QVPVIconsViewController"))
        showNewPage(QStringLiteral("QVPVIconsViewController"), true);
}

void QVMediaSplitViewController::showGalleryPhoneView()
{
    if (!std::dynamic_pointer_cast<QVGalleryPhoneViewController>(centerVC()))
        showNewPage(QStringLiteral("QVGalleryPhoneViewController"));
}

void QVMediaSplitViewController::showGalleryDisplaySettingForMac()
{
    showNewPage(QStringLiteral("QVGallerySettingDisplayViewController"));
}

void QVMediaSplitViewController::showGallerySyncSettingForMac()
{
    showNewPage(QStringLiteral("QVGallerySettingSyncViewController"));
}

bool QVMediaSplitViewController::showGalleryForAlbum()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return false;
    const QStringList keys = paths->level1Keys();
    const QStringList values = paths->level1Values();
    const auto albums = QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager();
    const std::optional<QStringList> albumUUIDs = albumsOfPath(*albums, keys, values);
    if (!albumUUIDs && !albums->dataAvailable())
        return false;
    const QString name = albums->albumNameForKeys(keys, values);
    if (albumUUIDs && !name.isNull()) {
        showGalleryIcons();
        auto dataSource = std::make_shared<QVAlbumIconsCVDataSource>();
        dataSource->setAlbumUUIDs(*albumUUIDs);
        if (const auto page = std::dynamic_pointer_cast<QVPVIconsViewController>(centerVC()))
            page->showContent(dataSource, name);
        return true;
    }
    if (paths->inUndoRedo())
        return false;
    // The Mac's gallery.
    paths->handleErrorViewPathForLevel1forKeys({QStringLiteral("1")}, {QStringLiteral("nil")}, nullptr);
    return false;
}

bool QVMediaSplitViewController::showGalleryForEvent()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return false;
    QStringList keys = paths->level1Keys();
    QStringList values = paths->level1Values();
    const QString eventUUID = firstValue(keys, values, {eventKey});
    const std::shared_ptr<OBLEvent> event =
        eventUUID.isNull() ? nullptr : OBLEventManager::sharedOBLEventManager()->queryEventByUUID(eventUUID);
    if (event) {
        showGalleryIcons();
        auto dataSource = std::make_shared<QVTimelineIconsCVDataSource>();
        dataSource->setEventUUID(eventUUID);
        if (const auto page = std::dynamic_pointer_cast<QVPVIconsViewController>(centerVC()))
            page->showContent(dataSource, eventTitle(*event));
        return true;
    }
    if (paths->inUndoRedo())
        return false;
    // The event's key goes with its own value, so the pairs stay aligned.
    const qsizetype index = keys.indexOf(eventKey);
    if (index >= 0 && index < values.size()) {
        keys.removeAt(index);
        values.removeAt(index);
    }
    paths->handleErrorViewPathForLevel1forKeys(keys, values, nullptr);
    return false;
}

bool QVMediaSplitViewController::showLocalPhotoBurstQuova()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    const auto fail = [&paths] {
        if (paths->inUndoRedo())
            return false;
        // Back to the icon page the item was opened from.
        QStringList keys = paths->level1Keys();
        QStringList values = paths->level1Values();
        if (!keys.isEmpty())
            keys.removeLast();
        if (!values.isEmpty())
            values.removeLast();
        paths->handleErrorViewPathForLevel1forKeys(keys, values, nullptr);
        return false;
    };
    if (paths->currentViewPath().isNull())
        return fail();
    const int filterType = galleryFilterType();
    const QStringList keys = paths->level1Keys();
    const QStringList values = paths->level1Values();
    const QStringList itemKeys{photoKey, burstKey, highlightVideoKey};

    std::shared_ptr<QVCollectionViewDataSource> dataSource;
    auto content = std::make_shared<QVPVMediaContent>();
    QString mediaID;
    switch (paths->level1KeyCode()) {
    case 33281:
    case 34817:
    case 36865: {
        const QString eventUUID = firstValue(keys, values, {eventKey});
        if (eventUUID.isNull())
            return fail();
        auto timeline = std::make_shared<QVTimelineIconsCVDataSource>();
        timeline->setEventUUID(eventUUID);
        timeline->setFilterType(filterType);
        dataSource = timeline;
        mediaID = firstValue(keys, values, itemKeys);
        if (mediaID.isNull())
            return fail();
        content->setGroupUUID(eventUUID);
        break;
    }
    case 515:
    case 517:
    case 519:
    case 2051:
    case 2053:
    case 2055:
    case 4099:
    case 4101:
    case 4103: {
        const QStringList albumUUIDs =
            albumsOfPath(*QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager(), keys, values)
                .value_or(QStringList());
        auto album = std::make_shared<QVAlbumIconsCVDataSource>();
        album->setAlbumUUIDs(albumUUIDs);
        album->setFilterType(filterType);
        dataSource = album;
        mediaID = firstValue(keys, values, itemKeys);
        if (mediaID.isNull())
            return fail();
        // The last album of the path that holds the item is its group.
        const auto database = PCMediaDatabase::sharedPCMediaDatabase();
        QString groupUUID;
        for (const QString& albumUUID : albumUUIDs) {
            if (database->isPhotoExisted(mediaID, albumUUID))
                groupUUID = albumUUID;
        }
        content->setGroupUUID(groupUUID);
        break;
    }
    default:
        return fail();
    }

    QString portraitID;
    const std::shared_ptr<PCGalleryContent> group =
        PCMediaOperation::sharedPCMediaOperation()->fetchGalleryContentWithID(mediaID);
    if (!group) {
        content->setType(QVPVMediaContent::Photo);
        content->contentUUIDsAry().append(mediaID);
        portraitID = mediaID;
    } else {
        const bool burst = group->burstFiles().has_value();
        content->setType(burst ? QVPVMediaContent::BurstGroup : QVPVMediaContent::HighlightVideoGroup);
        for (const PCGalleryContentPtr& member :
             (burst ? group->burstFiles() : group->quovaFiles()).value_or(PCGalleryContentList()))
            content->contentUUIDsAry().append(member->gallaryID());
        portraitID = group->gallaryID();
    }

    const PCMediaFilePtr portrait = uniqueMediaFile(portraitID);
    if (!portrait)
        return fail();
    content->setPortrait(portrait);
    content->setDateStr(
        QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(portrait->mediaDate().value_or(QDateTime())));
    setCenterVC(OBLViewController::make<QVPhotoDetailViewController>(dataSource, content));
    return true;
}

bool QVMediaSplitViewController::showLocalVideo()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return false;
    const qint64 code = paths->level1KeyCode();
    static const QList<qint64> accepted{1026, 1027, 1029, 1030, 1031, 33793, 2097154, 2097155, 2097157, 2097159,
                                        2129921};
    if (!accepted.contains(code))
        return false;
    const QString mediaID = firstValue(paths->level1Keys(), paths->level1Values(), {videoKey, slowMotionVideoKey});
    if (mediaID.isNull())
        return false;

    auto content = std::make_shared<PCGalleryContent>();
    if (code == 1026 || code == 1030 || code == 2097154) {
        // A phone video plays from its local copy.
        const QString localPath = DeviceMediaPlayer::sharedDeviceMediaPlayer()->getPlayPath(mediaID);
        if (localPath.isEmpty() || !QFileInfo::exists(localPath)) {
            errorPathInVideoOrQuova(true, mediaID);
            return false;
        }
        content->setGalleryPath(localPath);
        content->setGallaryID(localPath);
        content->setGalleryName(QFileInfo(localPath).fileName());
    } else {
        const PCMediaFilePtr video = uniqueMediaFile(mediaID);
        if (!video) {
            errorPathInVideoOrQuova(true, mediaID);
            return false;
        }
        content->setGalleryPath(video->mediaPath().value_or(QString()));
        content->setGallaryID(video->mediaID().value_or(QString()));
        content->setGalleryName(video->mediaName().value_or(QString()));
    }

    PCMovieParser movie(content->galleryPath());
    if (movie.open() && movie.getMovieDuration() != 0) {
        stopMusicPlaying();
        const auto page = QVPageFactory::make<QVVideoDetailViewController>();
        setCenterVC(page);
        page->loadContents({content}, 0);
        return true;
    }
    showHideRightOrBottomViewController(true, false);
    QVMessageBox::sharedQVMessageBox()->messageBox(
        OBLLocalization::localizedString(QStringLiteral("Video_Resolution_Not_Support_Title")), QVMessageBox::StyleOK,
        OBLLocalization::localizedString(QStringLiteral("IDS_MediaPlayFailed")), QStringLiteral("IDS_MediaPlayFailed"));
    errorPathInVideoOrQuova(true, mediaID);
    return false;
}

bool QVMediaSplitViewController::showPhonePhoto()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return false;
    const QString contentUUID = firstValue(paths->level1Keys(), paths->level1Values(), {photoKey});
    if (contentUUID.isNull())
        return false;
    setCenterVC(OBLViewController::make<QVPhonePhotoDetailViewController>(
        QVGalleryPhoneViewDataSource::sharedQVGalleryPhoneViewDataSource(), contentUUID));
    return true;
}

void QVMediaSplitViewController::errorPathInVideoOrQuova(bool isVideo, const QString& mediaID)
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->inUndoRedo())
        return;
    // A video may have been opened under the video or the slow-motion key;
    // the item's key goes with its own value, so the pairs stay aligned and
    // the path leaves the failed item.
    const QStringList itemKeys = isVideo ? QStringList{videoKey, slowMotionVideoKey} : QStringList{highlightVideoKey};
    QStringList keys = paths->level1Keys();
    QStringList values = paths->level1Values();
    for (qsizetype i = keys.size() - 1; i >= 0; --i) {
        if (itemKeys.contains(keys.at(i)) && i < values.size() && values.at(i) == mediaID) {
            keys.removeAt(i);
            values.removeAt(i);
        }
    }
    paths->handleErrorViewPathForLevel1forKeys(keys, values, nullptr);
}
