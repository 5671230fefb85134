#include "OBLAutoEventMakeOp.h"

#include "HubrixConstants.h"
#include "OBLAutoEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLEventMapPool.h"
#include "OBLEventNotifications.h"
#include "OBLEventUtility.h"
#include "OBLGregorianUnits.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMediaFields.h"
#include "PCMediaFile.h"
#include "VLPredicate.h"

#include <QUuid>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// A date as a number that orders as QDateTime orders: invalid lowest.
qint64 eventDateKey(const QDateTime& date)
{
    return date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

const QString photoClass = QStringLiteral("object.item.imageItem.photo");
const QString movieClass = QStringLiteral("object.item.videoItem.movie");

VLPredicate photoOrVideoClass()
{
    return VLPredicate::in(QStringLiteral("mediaClass"), {photoClass, movieClass});
}

std::mutex hookLock;
std::function<void()> afterGroupingHook;

// The widest gap within one event.
const OBLGregorianUnits maximumGap{0, 0, 0, 2, 0, 0};

} // namespace

namespace {

const QString lastRunKey = QStringLiteral("lastRun");

} // namespace

QHash<QString, OBLEventFilePtr> OBLEventLibraryFiles::groupMembers(const QList<OBLEventFilePtr>& files,
                                                                   const QHash<QString, QStringList>& quovaDict,
                                                                   const QHash<QString, QStringList>& burstDict)
{
    QSet<QString> members;
    for (const QHash<QString, QStringList>* groups : {&quovaDict, &burstDict}) {
        for (const QStringList& others : *groups) {
            for (const QString& member : others)
                members.insert(member);
        }
    }
    QHash<QString, OBLEventFilePtr> found;
    if (members.isEmpty())
        return found;
    for (const OBLEventFilePtr& file : files) {
        if (members.contains(file->mediaID()))
            found.insert(file->mediaID(), file);
    }
    return found;
}

OBLEventLibraryFiles::OBLEventLibraryFiles(QString kinds, int makers) : m_kinds(std::move(kinds)), m_makers(makers) {}

bool OBLEventLibraryFiles::beginMaker()
{
    const std::scoped_lock lock(m_lock);
    const auto events = OBLEventDBManager::sharedOBLEventDBManager();
    if (m_begun) {
        // A change between two makers of the run: this one works in full
        // and the run notes nothing.
        if (m_noted && events->changeGeneration() != m_eventGeneration) {
            m_noted = false;
            m_nothingNew = false;
            events->setMakerMark(lastRunKey, QString());
        }
        return m_nothingNew;
    }
    m_begun = true;
    // A run that works drops the note before it starts: one that does not
    // end (cancelled, failed, the program quitting) leaves none, and its end
    // need not reach the store.
    const QString noted = events->makerMark(lastRunKey);
    const auto dropNote = [&] {
        if (!noted.isEmpty())
            events->setMakerMark(lastRunKey, QString());
    };
    if (m_kinds.isEmpty() || m_makers <= 0) {
        m_noted = false;
        dropNote();
        return false;
    }
    // Read before the library's records: a change while they are read makes
    // the next run a full one.
    m_libraryGeneration = PCCoreDataMgr::sharedPCCoreDataMgr()->changeGeneration();
    m_eventGeneration = events->changeGeneration();
    if (m_libraryGeneration.isEmpty() || m_eventGeneration.isEmpty()) {
        m_noted = false;
        dropNote();
        return false;
    }
    const QString seen = m_kinds + QLatin1Char('|') + m_libraryGeneration + QLatin1Char('|') + m_eventGeneration;
    m_nothingNew = noted == seen;
    if (m_nothingNew)
        PCLogControl::outputLog("OBLEventMaker nothing changed since the last run; grouping skipped");
    else
        dropNote();
    return m_nothingNew;
}

void OBLEventLibraryFiles::endMaker(bool completed)
{
    const std::scoped_lock lock(m_lock);
    ++m_ended;
    if (!completed) {
        // Nothing to write: a run that worked dropped the note when it
        // began, and one that skipped changed nothing.
        m_noted = false;
        m_nothingNew = false;
        return;
    }
    if (!m_noted || m_nothingNew)
        return;
    const auto events = OBLEventDBManager::sharedOBLEventDBManager();
    // What this maker wrote belongs to the run.
    m_eventGeneration = events->changeGeneration();
    if (m_ended < m_makers)
        return;
    if (m_eventGeneration.isEmpty()
        || !events->setMakerMark(lastRunKey, m_kinds + QLatin1Char('|') + m_libraryGeneration + QLatin1Char('|')
                                                 + m_eventGeneration))
        events->setMakerMark(lastRunKey, QString());
}

QList<OBLEventFilePtr> OBLEventLibraryFiles::photosAndVideos()
{
    const std::scoped_lock lock(m_lock);
    if (!m_files) {
        // Only the fields the makers, the gallery grouping and the events'
        // snapshot keys read: the records of a large library cost mostly in
        // their other text fields.
        static const QStringList fields{QStringLiteral("mediaID"),           QStringLiteral("mediaClass"),
                                        QStringLiteral("mediaPath"),         QStringLiteral("mediaName"),
                                        QStringLiteral("mediaSize"),         QStringLiteral("mediaDate"),
                                        QStringLiteral("mediaOriginalDate"), QStringLiteral("mediaLatitude"),
                                        QStringLiteral("mediaLongitude")};
        QList<OBLEventFilePtr> files;
        PCCoreDataMgr::sharedPCCoreDataMgr()->forEachMediaFileFields(photoOrVideoClass(), fields,
                                                                    [&](const PCMediaFields& row) {
                                                                        files.append(OBLEventFile::ofStored(row));
                                                                        return true;
                                                                    });
        // Newest capture first, files without a date last; the store's order
        // (as added) among equal dates.
        QList<std::pair<qint64, qsizetype>> order;
        order.reserve(files.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QDateTime taken = files.at(i)->mediaOriginalDate();
            order.append({taken.isValid() ? taken.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), i});
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QList<OBLEventFilePtr> sorted;
        sorted.reserve(files.size());
        for (const auto& [date, index] : std::as_const(order))
            sorted.append(std::move(files[index]));
        m_files = std::move(sorted);
    }
    return *m_files;
}

void OBLEventLibraryFiles::mediaFileGroups(const QList<OBLEventFilePtr>& files,
                                           QHash<QString, int>* typeDict, QHash<QString, QStringList>* quovaDict,
                                           QHash<QString, QStringList>* burstDict)
{
    const std::scoped_lock lock(m_lock);
    // The same records in the same order: the grouping reads nothing else.
    if (!m_groupedFiles || *m_groupedFiles != files) {
        OBLEventUtility::getMediaFileGroups(files, &m_groupTypes, &m_groupQuovas, &m_groupBursts);
        m_groupedFiles = files;
    }
    *typeDict = m_groupTypes;
    *quovaDict = m_groupQuovas;
    *burstDict = m_groupBursts;
}

OBLAutoEventMakeOp::OBLAutoEventMakeOp(std::shared_ptr<OBLEventLibraryFiles> library)
    : m_library(library ? std::move(library) : std::make_shared<OBLEventLibraryFiles>())
{
}

void OBLAutoEventMakeOp::setAfterGroupingHook(std::function<void()> hook)
{
    const std::scoped_lock lock(hookLock);
    afterGroupingHook = std::move(hook);
}
OBLAutoEventMakeOp::~OBLAutoEventMakeOp() = default;

QString OBLAutoEventMakeOp::_getZeltoDeviceMediaPath()
{
    return HubrixConstants::deviceGalleryPath();
}

double OBLAutoEventMakeOp::coordinate(const std::optional<QString>& text)
{
    if (!text)
        return OBLEvent::NoCoordinate;
    // A file's two texts are read one after the other, and most files share
    // theirs with the file before (the mark of no position, a burst's one
    // place): reading a number costs far more than comparing a text. The
    // last two texts read on this thread are kept with their numbers; both
    // start as an empty text's.
    struct Read
    {
        QString text;
        double value = OBLEvent::NoCoordinate;
    };
    thread_local Read lastReads[2];
    thread_local int older = 0;
    for (const Read& read : lastReads) {
        if (read.text == *text)
            return read.value;
    }
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    lastReads[older] = {*text, ok ? value : OBLEvent::NoCoordinate};
    older = 1 - older;
    return lastReads[1 - older].value;
}

bool OBLAutoEventMakeOp::storeChangedEvents(const QList<AutoEventPtr>& events, QList<AutoEventPtr>* stored,
                                            QList<AutoEventPtr>* announced, const QSet<const OBLAutoEvent*>& written)
{
    qint64 count = 0;
    qint64 threshold = 32;
    for (const AutoEventPtr& event : events) {
        if (!event->hasChanged())
            continue;
        if (written.contains(event.get()))
            event->markStored();
        else if (!event->store(false))
            return false;
        stored->append(event);
        if (count >= threshold && count % threshold == 0) {
            announced->append(event);
            threshold *= 8;
        }
        ++count;
    }
    return true;
}

void OBLAutoEventMakeOp::announceStored(const QList<AutoEventPtr>& stored, const QList<AutoEventPtr>& announced)
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const AutoEventPtr& event : announced)
        center->post(OBLNotification::make(QString::fromLatin1(OBL_NOTIFY_AUTOEVENT_STROED), event));
    if (!stored.isEmpty())
        OBLEventMapPool::sharedOBLEventMapPool()->updateEventArrayMapStatus({stored.cbegin(), stored.cend()});
}

void OBLAutoEventMakeOp::main()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QString::fromLatin1(OBL_NOTIFY_MAKEAUTOEVENT_STARTED), this));
    bool succeeded = false;
    {
        // User edits wait for the run's end.
        const std::scoped_lock gate(OBLEventEditGate::sharedGate());
        const std::scoped_lock lock(m_lock);
        if (!isCancelled() && m_library->beginMaker()) {
            // As a run that found nothing new: its DONE and no event stored.
            succeeded = !isCancelled();
        } else {
            bool going = true;
            for (bool (OBLAutoEventMakeOp::*step)() : {&OBLAutoEventMakeOp::_fetchAllItemsForCreateAutoEvents,
                                                       &OBLAutoEventMakeOp::_removeAllAutoEvent,
                                                       &OBLAutoEventMakeOp::_fetchItemUUIDsForAllEvents,
                                                       &OBLAutoEventMakeOp::_filterMediaFiles}) {
                if (isCancelled() || !(this->*step)()) {
                    going = false;
                    break;
                }
            }
            if (going && !isCancelled() && _makeAutoEvents()) {
                std::function<void()> hook;
                {
                    const std::scoped_lock hookGuard(hookLock);
                    hook = afterGroupingHook;
                }
                if (hook)
                    hook();
                if (!isCancelled())
                    succeeded = _storeAutoEvents();
            }
        }
        m_library->endMaker(succeeded && !isCancelled());
        // The run's other maker works next, while this operation may live
        // on: what it gathered goes now.
        releaseGathered();
    }
    if (isCancelled())
        center->post(QString::fromLatin1(OBL_NOTIFY_MAKEAUTOEVENT_CANCELED));
    if (succeeded)
        center->post(QString::fromLatin1(OBL_NOTIFY_MAKEAUTOEVENT_DONE));
}

void OBLAutoEventMakeOp::releaseGathered()
{
    currentAutoEvent.reset();
    allMediaFilesInDB = {};
    itemUUIDsForAllEvents = {};
    previousAutoEvents = {};
    mediaFilesWillMakeAutoEvent = {};
    mediaFilesWillMakeAutoEventDict = {};
    autoEvents = {};
    autoEventDateKeys = {};
    itemTypeDict = {};
    quovaDict = {};
    burstDict = {};
}

bool OBLAutoEventMakeOp::_fetchAllItemsForCreateAutoEvents()
{
    allMediaFilesInDB = m_library->photosAndVideos();
    return true;
}

bool OBLAutoEventMakeOp::_removeAllAutoEvent()
{
    // Only collected here: the old events go in the transaction that stores
    // their successors.
    previousAutoEvents = OBLEventDBManager::sharedOBLEventDBManager()->eventUUIDsOfType(OBLEvent::Automatic);
    return true;
}

bool OBLAutoEventMakeOp::_fetchItemUUIDsForAllEvents()
{
    itemUUIDsForAllEvents.clear();
    const auto database = OBLEventDBManager::sharedOBLEventDBManager();
    for (const int type : {int(OBLEvent::Basket), int(OBLEvent::PhoneMade), int(OBLEvent::Manual)}) {
        database->enumerateItemUUIDForEventByEventType(type, [this](const QString& mediaID, int, bool& stop) {
            if (isCancelled()) {
                stop = true;
                return;
            }
            itemUUIDsForAllEvents.insert(mediaID, true);
        });
    }
    // "<phone copy>/<any folder>/video highlights/<anything>", compared by
    // the library's case-folded path key.
    const QString deviceMedia = _getZeltoDeviceMediaPath().toLower();
    const auto library = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const QString& folder : OBLEventUtility::highlightFolderNames()) {
        const QString pattern = deviceMedia + QStringLiteral("/*/") + folder + QStringLiteral("/*");
        library->forEachMediaFileFields(VLPredicate::like(QStringLiteral("mediaPath"), pattern) && photoOrVideoClass(),
                                        {QStringLiteral("mediaID")}, [this](const PCMediaFields& fields) {
                                            itemUUIDsForAllEvents.insert(fields.mediaID.value_or(QString()), true);
                                            return true;
                                        });
    }
    // The run reads the library no more: the pages its reads of every
    // record left cached go back before the events are made.
    library->releaseThreadCache();
    return true;
}

bool OBLAutoEventMakeOp::_filterMediaFiles()
{
    mediaFilesWillMakeAutoEvent.clear();
    if (itemUUIDsForAllEvents.isEmpty()) {
        // Nothing left out (a new library): the run's list itself.
        mediaFilesWillMakeAutoEvent = allMediaFilesInDB;
    } else {
        for (const MediaFilePtr& file : std::as_const(allMediaFilesInDB)) {
            if (!itemUUIDsForAllEvents.contains(file->mediaID()))
                mediaFilesWillMakeAutoEvent.append(file);
        }
    }
    allMediaFilesInDB.clear();
    itemUUIDsForAllEvents.clear();
    if (mediaFilesWillMakeAutoEvent.isEmpty())
        return true;
    m_library->mediaFileGroups(mediaFilesWillMakeAutoEvent, &itemTypeDict, &quovaDict, &burstDict);
    mediaFilesWillMakeAutoEventDict =
        OBLEventLibraryFiles::groupMembers(mediaFilesWillMakeAutoEvent, quovaDict, burstDict);
    return true;
}

bool OBLAutoEventMakeOp::_makeAutoEvents()
{
    autoEvents.clear();
    autoEventDateKeys.clear();
    for (const MediaFilePtr& file : std::as_const(mediaFilesWillMakeAutoEvent)) {
        if (isCancelled())
            break;
        const int type = itemTypeDict.value(file->mediaID(), OBLEvent::PlainItem);
        if (type != OBLEvent::PlainItem)
            continue;
        if (const AutoEventPtr event = _findAutoEventForMediaFile(file)) {
            event->addEventFileForAutoEventMake(file, type, true);
            _checkPhotoGroupFor(file, event);
            // The event found is always the last one.
            const qint64 previous = std::exchange(autoEventDateKeys.last(), eventDateKey(event->eventDate()));
            if (autoEventDateKeys.last() < lowestAutoEventDateKey)
                lowestAutoEventDateKey = autoEventDateKeys.last();
            else if (previous == lowestAutoEventDateKey && autoEventDateKeys.last() > previous)
                lowestAutoEventDateKey = *std::min_element(autoEventDateKeys.cbegin(), autoEventDateKeys.cend());
        } else {
            _createNewAutoEventForMediaFile(file);
        }
    }
    return !isCancelled();
}

OBLAutoEventMakeOp::AutoEventPtr OBLAutoEventMakeOp::_findAutoEventForMediaFile(const MediaFilePtr& file)
{
    if (!file || autoEvents.isEmpty())
        return nullptr;
    const AutoEventPtr& event = autoEvents.last();
    const QDateTime taken = file->mediaOriginalDate();
    const QDateTime eventDate = event->makeAutoEventDate();
    // Within the widest gap of elapsed time the calendar difference is that
    // elapsed time alone (a local day lasts some 23 hours or more), so the
    // difference in the local zone, costly to step, is needed only past it.
    const bool withinGap = taken.isValid() && eventDate.isValid()
                           && std::abs(taken.msecsTo(eventDate)) < qint64(maximumGap.hours) * 3'600'000;
    if (!withinGap && compareGregorianUnits(OBLGregorianUnits::between(taken, eventDate), maximumGap) == 1)
        return nullptr;
    const double latitude = coordinate(file->mediaLatitude());
    const double longitude = coordinate(file->mediaLongitude());
    if (latitude == OBLEvent::NoCoordinate || longitude == OBLEvent::NoCoordinate)
        return event;
    if (event->latitude() == OBLEvent::NoCoordinate || event->longitude() == OBLEvent::NoCoordinate)
        return event;
    if (event->latitudeMin() <= latitude && latitude <= event->latitudeMax() && event->longitudeMin() <= longitude
        && longitude <= event->longitudeMax())
        return event;
    return nullptr;
}

bool OBLAutoEventMakeOp::_createNewAutoEventForMediaFile(const MediaFilePtr& file)
{
    if (!file)
        return false;
    currentAutoEvent = OBLAutoEvent::initByUUID(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const int type = itemTypeDict.value(file->mediaID(), OBLEvent::PlainItem);
    currentAutoEvent->addEventFileForAutoEventMake(file, type, true);
    if (!_checkPhotoGroupFor(file, currentAutoEvent))
        return false;
    const qint64 date = eventDateKey(currentAutoEvent->eventDate());
    // Files come newest first: a new event is mostly no newer than any
    // before it and goes to the end, known without a search.
    qsizetype index = autoEvents.size();
    if (!autoEventDateKeys.isEmpty() && lowestAutoEventDateKey < date) {
        for (qsizetype i = 0; i < autoEventDateKeys.size(); ++i) {
            if (autoEventDateKeys[i] < date) {
                index = i;
                break;
            }
        }
    }
    autoEvents.insert(index, currentAutoEvent);
    autoEventDateKeys.insert(index, date);
    lowestAutoEventDateKey = autoEventDateKeys.size() == 1 ? date : std::min(lowestAutoEventDateKey, date);
    return true;
}

bool OBLAutoEventMakeOp::_checkPhotoGroupFor(const MediaFilePtr& file, const AutoEventPtr& event)
{
    if (!file || !event)
        return false;
    const QString& mediaID = file->mediaID();
    for (const QString& member : quovaDict.value(mediaID))
        event->addEventFileForAutoEventMake(mediaFilesWillMakeAutoEventDict.value(member), OBLEvent::HighlightMember,
                                            true);
    for (const QString& member : burstDict.value(mediaID))
        event->addEventFileForAutoEventMake(mediaFilesWillMakeAutoEventDict.value(member), OBLEvent::BurstMember,
                                            true);
    return true;
}

bool OBLAutoEventMakeOp::_storeAutoEvents()
{
    // The old set goes and the new one comes in one transaction: readers see
    // one or the other, never none. Observers may read the store: they hear
    // of the new events once committed.
    QList<AutoEventPtr> stored;
    QList<AutoEventPtr> announced;
    const auto database = OBLEventDBManager::sharedOBLEventDBManager();
    const bool committed = database->inStoreTransaction([&] {
        QSet<const OBLAutoEvent*> renewed;
        return _replacePreviousAutoEvents(&renewed) && storeChangedEvents(autoEvents, &stored, &announced, renewed);
    });
    if (committed)
        announceStored(stored, announced);
    return committed;
}

namespace {

// An event's files as its item links list them: media ID and item type
// each, a file listed twice once.
QString linksKey(const QStringList& mediaIDs, const QList<int>& types)
{
    QString key;
    QSet<QString> seen;
    for (qsizetype i = 0; i < mediaIDs.size(); ++i) {
        if (seen.contains(mediaIDs.at(i)))
            continue;
        seen.insert(mediaIDs.at(i));
        key += mediaIDs.at(i) + QLatin1Char('\x1f') + QString::number(types.value(i)) + QLatin1Char('\x1e');
    }
    return key;
}

} // namespace

bool OBLAutoEventMakeOp::_replacePreviousAutoEvents(QSet<const OBLAutoEvent*>* renewed)
{
    if (previousAutoEvents.isEmpty())
        return true;
    // Identifiers change with every run, files mostly do not: a previous
    // event holding exactly a new event's files is renamed to it in place
    // rather than removed with its links and written again.
    const auto database = OBLEventDBManager::sharedOBLEventDBManager();
    QHash<QString, QString> previousKeys;
    {
        QHash<QString, std::pair<QStringList, QList<int>>> previousLinks;
        if (!database->enumerateItemLinksForEventType(OBLEvent::Automatic,
                                                      [&](const QString& event, const QString& mediaID, int type) {
                                                          auto& links = previousLinks[event];
                                                          links.first.append(mediaID);
                                                          links.second.append(type);
                                                      }))
            return false;
        for (auto it = previousLinks.cbegin(); it != previousLinks.cend(); ++it)
            previousKeys.insert(linksKey(it.value().first, it.value().second), it.key());
    }
    const QSet<QString> previous(previousAutoEvents.cbegin(), previousAutoEvents.cend());
    QStringList renewedPrevious;
    QList<std::shared_ptr<OBLEvent>> renewedEvents;
    for (const AutoEventPtr& event : std::as_const(autoEvents)) {
        if (!event->hasChanged())
            continue;
        const auto found = previousKeys.constFind(linksKey(event->tmpMediaIDs(), event->tmpItemTypes()));
        if (found == previousKeys.cend() || !previous.contains(found.value()))
            continue;
        renewedPrevious.append(found.value());
        renewedEvents.append(event);
        renewed->insert(event.get());
        previousKeys.erase(found);
    }
    if (!database->renewEvents(renewedPrevious, renewedEvents))
        return false;
    QStringList removed;
    const QSet<QString> kept(renewedPrevious.cbegin(), renewedPrevious.cend());
    for (const QString& uuid : std::as_const(previousAutoEvents)) {
        if (!kept.contains(uuid))
            removed.append(uuid);
    }
    if (!removed.isEmpty())
        return database->removeEvents(removed);
    // removeEvents ends by clearing events left without files; a run that
    // removes nothing does the same (a failure fails the transaction).
    database->checkForCleanEmptyEvent();
    return true;
}
