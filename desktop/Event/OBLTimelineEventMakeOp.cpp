#include "OBLTimelineEventMakeOp.h"

#include "OBLAutoEvent.h"
#include "OBLAutoEventMakeOp.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLEventNotifications.h"
#include "OBLLocalTime.h"
#include "OBLNotificationCenter.h"
#include "PCMediaFile.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

OBLTimelineEventMakeOp::OBLTimelineEventMakeOp(std::shared_ptr<OBLEventLibraryFiles> library)
    : m_library(library ? std::move(library) : std::make_shared<OBLEventLibraryFiles>())
{
    m_days.type = OBLEvent::Day;
    m_months.type = OBLEvent::Month;
    m_years.type = OBLEvent::Year;
}

OBLTimelineEventMakeOp::~OBLTimelineEventMakeOp() = default;

void OBLTimelineEventMakeOp::main()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QString::fromLatin1(OBL_NOTIFY_MAKETIMELINEEVENT_STARTED), this));
    bool stored = false;
    {
        const std::scoped_lock gate(OBLEventEditGate::sharedGate());
        const std::scoped_lock lock(m_lock);
        if (!isCancelled() && m_library->beginMaker())
            stored = !isCancelled(); // as a run that found nothing new
        else if (!isCancelled() && _getAllTimelineEvents() && !isCancelled() && _getAllMediaFileForMakeTimelineEvent()
                 && !isCancelled() && _makeTimelineEvents() && !isCancelled())
            stored = _storeTimelineEvents();
        m_library->endMaker(stored && !isCancelled());
    }
    if (isCancelled())
        center->post(QString::fromLatin1(OBL_NOTIFY_MAKETIMELINEEVENT_CANCELED));
    if (stored)
        center->post(QString::fromLatin1(OBL_NOTIFY_MAKETIMELINEEVENT_DONE));
}

bool OBLTimelineEventMakeOp::_getAllTimelineEvents()
{
    const auto database = OBLEventDBManager::sharedOBLEventDBManager();
    for (Bucket* bucket : {&m_days, &m_months, &m_years}) {
        if (isCancelled())
            return false;
        bucket->events.clear();
        database->enumerateEventByType(bucket->type, 0, false,
                                       [&](const std::shared_ptr<OBLEvent>& event, int, bool& stop) {
                                           if (isCancelled()) {
                                               stop = true;
                                               return;
                                           }
                                           if (auto bucketEvent = std::dynamic_pointer_cast<OBLAutoEvent>(event))
                                               bucket->events.append(std::move(bucketEvent));
                                       });
    }
    return !isCancelled();
}

bool OBLTimelineEventMakeOp::_getAllMediaFileForMakeTimelineEvent()
{
    const QList<MediaFilePtr> files = m_library->photosAndVideos();
    QSet<QString> placed;
    OBLEventDBManager::sharedOBLEventDBManager()->enumerateItemUUIDForAllTimelineEvent(
        [&](const QString& mediaID, int, bool& stop) {
            if (isCancelled())
                stop = true;
            else
                placed.insert(mediaID);
        });
    // The sets are compared, not their sizes: a file removed and another
    // added since the last run leave the counts equal.
    mediaFilesWillMakeTimelineEvent.clear();
    mediaFilesWillMakeTimelineEventDict.clear();
    if (placed.isEmpty()) {
        // None placed yet (a new library): the run's list itself.
        mediaFilesWillMakeTimelineEvent = files;
    } else {
        for (const MediaFilePtr& file : files) {
            if (!placed.contains(file->mediaID()))
                mediaFilesWillMakeTimelineEvent.append(file);
        }
    }
    if (mediaFilesWillMakeTimelineEvent.isEmpty())
        return true;
    m_library->mediaFileGroups(mediaFilesWillMakeTimelineEvent, &itemTypeDict, &quovaDict, &burstDict);
    mediaFilesWillMakeTimelineEventDict =
        OBLEventLibraryFiles::groupMembers(mediaFilesWillMakeTimelineEvent, quovaDict, burstDict);
    return true;
}

bool OBLTimelineEventMakeOp::sameBucket(int type, const QDateTime& moment, const QDate& second)
{
    const QDate first = OBLLocalTime::toLocalTime(moment).date();
    switch (type) {
    case OBLEvent::Day:
        return first == second;
    case OBLEvent::Month:
        return first.year() == second.year() && first.month() == second.month();
    default:
        return first.year() == second.year();
    }
}

bool OBLTimelineEventMakeOp::_makeTimelineEvents()
{
    for (const MediaFilePtr& file : std::as_const(mediaFilesWillMakeTimelineEvent)) {
        const int type = itemTypeDict.value(file->mediaID(), OBLEvent::PlainItem);
        if (type != OBLEvent::PlainItem)
            continue;
        // Once per file, not per bucket and event compared.
        const QDate takenDay = OBLLocalTime::toLocalTime(file->mediaOriginalDate()).date();
        for (Bucket* bucket : {&m_days, &m_months, &m_years}) {
            if (isCancelled())
                return true;
            if (const AutoEventPtr event = findEventForMediaFile(*bucket, file, takenDay)) {
                event->addEventFileForAutoEventMake(file, type, true);
                _checkPhotoGroupFor(file, event);
            } else {
                createNewEventForMediaFile(*bucket, file);
            }
        }
    }
    return true;
}

OBLTimelineEventMakeOp::AutoEventPtr OBLTimelineEventMakeOp::findEventForMediaFile(Bucket& bucket,
                                                                                   const MediaFilePtr& file,
                                                                                   const QDate& takenDay) const
{
    if (!file || bucket.currentIdx >= bucket.events.size())
        return nullptr;
    const QDateTime taken = file->mediaOriginalDate();
    for (qsizetype i = bucket.currentIdx; i < bucket.events.size(); ++i) {
        const AutoEventPtr& event = bucket.events[i];
        if (sameBucket(bucket.type, event->eventDate(), takenDay))
            return event;
        // Newest first: no later event can match.
        if (taken > event->eventDate())
            return nullptr;
    }
    return nullptr;
}

bool OBLTimelineEventMakeOp::createNewEventForMediaFile(Bucket& bucket, const MediaFilePtr& file)
{
    if (!file)
        return false;
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    switch (bucket.type) {
    case OBLEvent::Day:
        bucket.current = OBLAutoEvent::initByUUID<OBLDayEvent>(uuid);
        break;
    case OBLEvent::Month:
        bucket.current = OBLAutoEvent::initByUUID<OBLMonthEvent>(uuid);
        break;
    default:
        bucket.current = OBLAutoEvent::initByUUID<OBLYearEvent>(uuid);
        break;
    }
    const int type = itemTypeDict.value(file->mediaID(), OBLEvent::PlainItem);
    bucket.current->addEventFileForAutoEventMake(file, type, true);
    if (!_checkPhotoGroupFor(file, bucket.current))
        return false;
    const QDateTime date = bucket.current->eventDate();
    qsizetype index = bucket.events.size();
    for (qsizetype i = 0; i < bucket.events.size(); ++i) {
        if (bucket.events[i]->eventDate() < date) {
            index = i;
            break;
        }
    }
    bucket.events.insert(index, bucket.current);
    bucket.currentIdx = index;
    return true;
}

bool OBLTimelineEventMakeOp::_checkPhotoGroupFor(const MediaFilePtr& file, const AutoEventPtr& event)
{
    if (!file || !event)
        return false;
    const QString& mediaID = file->mediaID();
    for (const QString& member : quovaDict.value(mediaID))
        event->addEventFileForAutoEventMake(mediaFilesWillMakeTimelineEventDict.value(member),
                                            OBLEvent::HighlightMember, true);
    for (const QString& member : burstDict.value(mediaID))
        event->addEventFileForAutoEventMake(mediaFilesWillMakeTimelineEventDict.value(member), OBLEvent::BurstMember,
                                            true);
    return true;
}

bool OBLTimelineEventMakeOp::_storeTimelineEvents()
{
    QList<AutoEventPtr> stored;
    QList<AutoEventPtr> announced;
    const bool committed = OBLEventDBManager::sharedOBLEventDBManager()->inStoreTransaction([&] {
        for (const Bucket* bucket : {&m_days, &m_months, &m_years}) {
            if (!OBLAutoEventMakeOp::storeChangedEvents(bucket->events, &stored, &announced))
                return false;
        }
        return true;
    });
    if (committed)
        OBLAutoEventMakeOp::announceStored(stored, announced);
    return committed;
}
