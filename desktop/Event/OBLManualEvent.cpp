#include "OBLManualEvent.h"

#include "DCCommonUtility.h"
#include "OBLAutoEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLEventUtility.h"
#include "OBLLocalTime.h"
#include "OBLVirtualEvent.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"

#include <algorithm>

namespace {

std::shared_ptr<OBLEventDBManager> manualEventStore()
{
    return OBLEventDBManager::sharedOBLEventDBManager();
}

QStringList manualMediaIDs(const QList<OBLEvent::MediaFilePtr>& files)
{
    QStringList ids;
    ids.reserve(files.size());
    for (const auto& file : files)
        ids.append(file->mediaID().value_or(QString()));
    return ids;
}

// The given IDs are exactly the event's files.
bool isWholeEvent(const QStringList& eventIDs, const QStringList& mediaIDs)
{
    return eventIDs.size() == mediaIDs.size()
           && std::all_of(mediaIDs.cbegin(), mediaIDs.cend(), [&](const QString& id) { return eventIDs.contains(id); });
}

} // namespace

OBLManualEvent::OBLManualEvent()
{
    setType(Manual);
}

OBLManualEvent::~OBLManualEvent() = default;

std::shared_ptr<OBLManualEvent> OBLManualEvent::initWithName(const QString& name, const QList<MediaFilePtr>& mediaFiles)
{
    if (name.isNull() || mediaFiles.isEmpty())
        return nullptr;
    QList<MediaFilePtr> sorted = mediaFiles;
    std::stable_sort(sorted.begin(), sorted.end(), [](const MediaFilePtr& a, const MediaFilePtr& b) {
        return a->mediaOriginalDate().value_or(QDateTime()) > b->mediaOriginalDate().value_or(QDateTime());
    });
    const QList<int> types = OBLEventUtility::getMediaFileTypeArray(mediaFiles);
    const qint64 plain = std::count(types.cbegin(), types.cend(), int(PlainItem));
    const MediaFilePtr& newest = sorted.first();
    auto event = OBLEvent::initByUUID<OBLManualEvent>(
        DCCommonUtility::createUUID(), Normal, name, plain, newest->mediaOriginalDate().value_or(QDateTime()),
        OBLLocalTime::currentDateTime(), newest->mediaID().value_or(QString()));
    if (!event)
        return nullptr;
    const std::scoped_lock lock(event->lock());
    const bool stored = manualEventStore()->inStoreTransaction([&] {
        return manualEventStore()->addEvents({event})
               && manualEventStore()->addItems(manualMediaIDs(sorted), OBLEventUtility::getMediaFileTypeArray(sorted), event->uuid());
    });
    return stored ? event : nullptr;
}

bool OBLManualEvent::changeToMCPEvent()
{
    const std::scoped_lock lock(this->lock());
    setType(PhoneMade);
    setAccessTimeField(OBLLocalTime::currentDateTime());
    return writeRecord();
}

bool OBLManualEvent::updateNameByGEOInfo(const QString& label)
{
    return !label.isNull();
}

std::shared_ptr<OBLEvent> OBLManualEvent::rename(const QString& name)
{
    return OBLEvent::rename(name);
}

std::shared_ptr<OBLEvent> OBLManualEvent::setPortrait(const QString& mediaID)
{
    return OBLEvent::setPortrait(mediaID);
}

std::shared_ptr<OBLEvent> OBLManualEvent::addFiles(const QStringList& mediaIDs, const QList<int>& types)
{
    return OBLEvent::addFiles(mediaIDs, types);
}

std::shared_ptr<OBLEvent> OBLManualEvent::removeFiles(const QStringList& mediaIDs, const QList<int>& types)
{
    return OBLEvent::removeFiles(mediaIDs, types);
}

std::shared_ptr<OBLEvent> OBLManualEvent::receiverOf(const std::shared_ptr<OBLEvent>& target)
{
    switch (target->type()) {
    case Automatic:
        return std::static_pointer_cast<OBLAutoEvent>(target)->createManualEvent();
    case Virtual: {
        auto manual = std::static_pointer_cast<OBLVirtualEvent>(target)->createManualEvent();
        if (!manual)
            PCLogControl::outputLogFormat(PCLogControl::levelError, "%s", "[virtualEvent createManualEvent] == nil");
        return manual;
    }
    case Manual:
    case PhoneMade:
    case Basket:
        return target;
    default:
        return nullptr;
    }
}

std::shared_ptr<OBLEvent> OBLManualEvent::mergeToEvent(const std::shared_ptr<OBLEvent>& target)
{
    if (!target || target.get() == this)
        return nullptr;
    const std::scoped_lock locks(lock(), target->lock());
    const auto pass = OBLEventEditGate::tryEdit();
    if (!pass)
        return nullptr;
    std::shared_ptr<OBLEvent> result;
    const bool ok = manualEventStore()->inStoreTransaction([&] {
        const QList<MediaFilePtr> files = items();
        const QStringList ids = manualMediaIDs(files);
        const QList<int> types = OBLEventUtility::getMediaFileTypeArray(files);
        const auto receiver = receiverOf(target);
        if (receiver) {
            const auto added = receiver->addFiles(ids, types);
            result = target->type() == PhoneMade || target->type() == Basket ? added : receiver;
        }
        return OBLEvent::mergeToEvent(target) != nullptr;
    });
    return ok ? result : nullptr;
}

std::shared_ptr<OBLEvent> OBLManualEvent::mergeToNewEvent(const QString& name)
{
    if (name.isNull())
        return nullptr;
    const std::scoped_lock locks(lock());
    const auto pass = OBLEventEditGate::tryEdit();
    if (!pass)
        return nullptr;
    std::shared_ptr<OBLManualEvent> created;
    const bool ok = manualEventStore()->inStoreTransaction([&] {
        created = initWithName(name, items());
        if (!created)
            return false;
        removeSelf();
        return true;
    });
    return ok ? created : nullptr;
}

std::shared_ptr<OBLEvent> OBLManualEvent::splitFilesToEvent(const QStringList& mediaIDs,
                                                            const std::shared_ptr<OBLEvent>& target)
{
    if (mediaIDs.isEmpty() || !target || target.get() == this)
        return nullptr;
    const std::scoped_lock locks(lock(), target->lock());
    const auto pass = OBLEventEditGate::tryEdit();
    if (!pass)
        return nullptr;
    const QList<MediaFilePtr> files = items();
    if (isWholeEvent(manualMediaIDs(files), mediaIDs)) {
        mergeToEvent(target);
        return nullptr;
    }
    const QHash<QString, int> typeOf = OBLEventUtility::getMediaFileTypeDict(files);
    QStringList moved;
    QList<int> movedTypes;
    for (const MediaFilePtr& file : files) {
        const QString id = file->mediaID().value_or(QString());
        if (mediaIDs.contains(id)) {
            moved.append(id);
            movedTypes.append(typeOf.value(id, PlainItem));
        }
    }
    const int targetType = target->type();
    if (targetType != Automatic && targetType != Virtual && targetType != Manual && targetType != PhoneMade
        && targetType != Basket)
        return OBLEvent::splitFilesToEvent(mediaIDs, target);
    const bool ok = manualEventStore()->inStoreTransaction([&] {
        if (moved.isEmpty())
            return true;
        if (!removeFiles(moved, movedTypes))
            return false;
        const auto receiver = receiverOf(target);
        return receiver && receiver->addFiles(moved, movedTypes);
    });
    if (!ok)
        return nullptr;
    return OBLEvent::splitFilesToEvent(mediaIDs, target);
}

std::shared_ptr<OBLEvent> OBLManualEvent::splitFilesToNewEvent(const QStringList& mediaIDs, const QString& name)
{
    if (mediaIDs.isEmpty() || name.isNull())
        return nullptr;
    const std::scoped_lock locks(lock());
    const auto pass = OBLEventEditGate::tryEdit();
    if (!pass)
        return nullptr;
    const QList<MediaFilePtr> files = items();
    if (isWholeEvent(manualMediaIDs(files), mediaIDs)) {
        mergeToNewEvent(name);
        return nullptr;
    }
    const QHash<QString, int> typeOf = OBLEventUtility::getMediaFileTypeDict(files);
    QList<MediaFilePtr> movedFiles;
    QStringList moved;
    QList<int> movedTypes;
    for (const MediaFilePtr& file : files) {
        const QString id = file->mediaID().value_or(QString());
        if (mediaIDs.contains(id)) {
            movedFiles.append(file);
            moved.append(id);
            movedTypes.append(typeOf.value(id, PlainItem));
        }
    }
    const bool ok = manualEventStore()->inStoreTransaction([&] {
        return !moved.isEmpty() && removeFiles(moved, movedTypes) && initWithName(name, movedFiles);
    });
    if (!ok)
        return nullptr;
    return OBLEvent::splitFilesToNewEvent(mediaIDs, name);
}
