#include "QVTimelineIconsCVDataSource.h"

#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "PCGalleryContent.h"
#include "PCGalleryGroupForArray.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "QVDateFormateHelper.h"
#include "QVPVMediaContent.h"

#include <QHash>

namespace {

constexpr int slowMotionGalleryType = 16;
constexpr int videoGalleryType = 2;

} // namespace

QVTimelineIconsCVDataSource::QVTimelineIconsCVDataSource()
    : QVIconsCVDataSource("QVTimelineIconsCVDataSource")
{
}

QVTimelineIconsCVDataSource::~QVTimelineIconsCVDataSource()
{
    stopQueries();
}

QString QVTimelineIconsCVDataSource::eventUUID() const
{
    const std::scoped_lock lock(m_mutex);
    return m_eventUUID;
}

void QVTimelineIconsCVDataSource::setEventUUID(QString value)
{
    const std::scoped_lock lock(m_mutex);
    m_eventUUID = std::move(value);
}

bool QVTimelineIconsCVDataSource::readMediaContents(quint64 generation)
{
    const QString uuid = eventUUID();
    if (uuid.isEmpty())
        return true;
    const bool firstLoad = beginRead();
    if (halted(generation))
        return false;
    const std::shared_ptr<OBLEvent> event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(uuid);
    if (!event) {
        // Deleted meanwhile: nothing to show.
        publish({});
        return true;
    }
    PCGalleryGroupForArray::MediaFiles files;
    QHash<QString, std::shared_ptr<PCMediaFile>> filesByID;
    event->enumerateItemsWithOrder(0, [&](const std::shared_ptr<PCMediaFile>& file, bool& stop) {
        if (halted(generation)) {
            stop = true;
            return;
        }
        if (!file)
            return;
        files.append(file);
        filesByID.insert(file->mediaID().value_or(QString()), file);
    });
    if (halted(generation))
        return false;
    return publishEntries(files, firstLoad, generation, [&](const PCGalleryContent& item) {
        return entryForItem(item, filesByID.value(item.gallaryID()), uuid);
    });
}

std::shared_ptr<QVPVMediaContent> QVTimelineIconsCVDataSource::entryForItem(const PCGalleryContent& item,
                                                                            const std::shared_ptr<PCMediaFile>& portrait,
                                                                            const QString& eventUUID)
{
    auto entry = std::make_shared<QVPVMediaContent>();
    entry->setPortrait(portrait);
    if (portrait)
        entry->setDateStr(QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(
            portrait->mediaOriginalDate().value_or(QDateTime())));
    entry->setGroupUUID(eventUUID);
    const std::optional<PCGalleryContentList>& members =
        item.burstFiles() ? item.burstFiles() : item.quovaFiles();
    int type = QVPVMediaContent::Photo;
    if (item.burstFiles())
        type = QVPVMediaContent::BurstGroup;
    else if (item.quovaFiles())
        type = QVPVMediaContent::HighlightVideoGroup;
    else if (portrait && portrait->mediaGalleryType().value_or(0) == slowMotionGalleryType)
        type = QVPVMediaContent::SlowMotionVideo;
    else if (item.galleryType() == videoGalleryType)
        type = QVPVMediaContent::Video;
    entry->setType(type);
    QStringList ids;
    if (members) {
        for (const PCGalleryContentPtr& member : *members) {
            if (member)
                ids.append(member->gallaryID());
        }
    } else {
        ids.append(item.gallaryID());
    }
    entry->setContentUUIDsAry(std::move(ids));
    return entry;
}

QVariantList QVTimelineIconsCVDataSource::queryItems()
{
    const int filter = filterType();
    if (filter != filterAll)
        PCLogControl::outputLog("QVTimelineIconsCVDataSource start filter action type:%d.", filter);
    QVariantList items = QVIconsCVDataSource::queryItems();
    if (filter != filterAll)
        PCLogControl::outputLog("QVTimelineIconsCVDataSource end filter action type:%d.", filter);
    return items;
}

void QVTimelineIconsCVDataSource::eventUpdated(const QVariant& object)
{
    importMediaFileUpdated(object);
}
