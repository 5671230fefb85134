#include "OBLVirtualEvent.h"

#include "OBLAutoEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLManualEventEdit.h"
#include "OBLEventUtility.h"
#include "OBLLocalTime.h"
#include "OBLManualEvent.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"

#include <algorithm>

namespace {

std::shared_ptr<OBLEventDBManager> virtualEventStore()
{
    return OBLEventDBManager::sharedOBLEventDBManager();
}

QStringList virtualMediaIDs(const QList<OBLEvent::MediaFilePtr>& files)
{
    QStringList ids;
    for (const auto& file : files)
        ids.append(file->mediaID().value_or(QString()));
    return ids;
}

bool virtualEditRefused()
{
    return !OBLEventEditGate::tryEdit();
}

} // namespace

OBLVirtualEvent::OBLVirtualEvent()
{
    setType(Virtual);
}

OBLVirtualEvent::~OBLVirtualEvent() = default;

std::shared_ptr<OBLVirtualEvent> OBLVirtualEvent::initByUUID(const QString& uuid)
{
    if (uuid.isNull())
        return nullptr;
    auto event = std::make_shared<OBLVirtualEvent>();
    event->setUuid(uuid);
    return event;
}

std::shared_ptr<OBLManualEvent> OBLVirtualEvent::createManualEvent()
{
    const std::scoped_lock lock(this->lock());
    const QList<MediaFilePtr> files = items();
    const QStringList ids = virtualMediaIDs(files);
    auto manual = OBLEvent::initByUUID<OBLManualEvent>(uuid(), status(), name(), -1, eventDate(),
                                                        OBLLocalTime::currentDateTime(), portraitUUID());
    if (!manual)
        return nullptr;
    const QList<int> types = OBLEventUtility::getMediaFileTypeArray(files);
    const bool ok = virtualEventStore()->inStoreTransaction([&] {
        return virtualEventStore()->removeAllSubEventForRootEvent(uuid()) && removeSelf() && virtualEventStore()->addEvents({manual})
               && manual->addFiles(ids, types);
    });
    return ok ? manual : nullptr;
}

bool OBLVirtualEvent::changeToMCPEvent()
{
    const auto manual = createManualEvent();
    return manual && manual->changeToMCPEvent();
}

bool OBLVirtualEvent::mergeAutoEvent(const std::shared_ptr<OBLAutoEvent>& event)
{
    if (!event)
        return false;
    const std::scoped_lock lock(this->lock());
    if (name().isNull())
        setName(event->name());
    if (portraitUUID().isEmpty())
        setPortraitUUIDField(event->portraitUUID());
    if (!eventDate().isValid() || eventDate() < event->eventDate()) {
        setEventDateField(event->eventDate());
        if (!event->name().isNull())
            setName(event->name());
        if (!event->portraitUUID().isEmpty())
            setPortraitUUIDField(event->portraitUUID());
        if (event->latitude() != NoCoordinate || event->longitude() != NoCoordinate)
            setPlace(event->latitude(), event->longitude());
    }
    m_autoEvents.append(event);
    setItemCount(itemCount() + event->itemCount());
    m_changed = true;
    return true;
}

bool OBLVirtualEvent::store()
{
    return store(true);
}

bool OBLVirtualEvent::store(bool)
{
    const std::scoped_lock lock(this->lock());
    setAccessTimeField(OBLLocalTime::currentDateTime());
    QStringList subs;
    for (const auto& event : std::as_const(m_autoEvents))
        subs.append(event->uuid());
    const auto self = shared_from_this();
    virtualEventStore()->inStoreTransaction([&] { return virtualEventStore()->addEvents({self}) && virtualEventStore()->addSubEvents(subs, uuid()); });
    m_changed = false;
    return true;
}

std::shared_ptr<OBLEvent> OBLVirtualEvent::rename(const QString& name)
{
    const std::scoped_lock lock(this->lock());
    if (name.isNull() || virtualEditRefused())
        return nullptr;
    const auto pass = OBLEventEditGate::tryEdit();
    return editAsManualEvent(*virtualEventStore(), [&] { return createManualEvent(); },
                             [&](OBLManualEvent& manual) { return manual.rename(name); });
}

std::shared_ptr<OBLEvent> OBLVirtualEvent::setPortrait(const QString& mediaID)
{
    const std::scoped_lock lock(this->lock());
    if (mediaID.isNull() || virtualEditRefused())
        return nullptr;
    const auto pass = OBLEventEditGate::tryEdit();
    return editAsManualEvent(*virtualEventStore(), [&] { return createManualEvent(); },
                             [&](OBLManualEvent& manual) { return manual.setPortrait(mediaID); });
}

std::shared_ptr<OBLEvent> OBLVirtualEvent::addFiles(const QStringList& mediaIDs, const QList<int>& types)
{
    const std::scoped_lock lock(this->lock());
    if (mediaIDs.isEmpty())
        return shared_from_this();
    if (mediaIDs.size() != types.size() || virtualEditRefused())
        return nullptr;
    const auto pass = OBLEventEditGate::tryEdit();
    return editAsManualEvent(*virtualEventStore(), [&] { return createManualEvent(); },
                             [&](OBLManualEvent& manual) { return manual.addFiles(mediaIDs, types); });
}

std::shared_ptr<OBLEvent> OBLVirtualEvent::removeFiles(const QStringList& mediaIDs, const QList<int>& types)
{
    const std::scoped_lock lock(this->lock());
    if (mediaIDs.isEmpty())
        return shared_from_this();
    if (mediaIDs.size() != types.size() || virtualEditRefused())
        return nullptr;
    const auto pass = OBLEventEditGate::tryEdit();
    std::shared_ptr<OBLEvent> result;
    const bool ok = virtualEventStore()->inStoreTransaction([&] {
        const auto manual = createManualEvent();
        if (!manual || !manual->removeFiles(mediaIDs, types))
            return false;
        // The row goes back to this virtual record, without sub-events.
        const qint64 groupMembers = types.size() - std::count(types.cbegin(), types.cend(), int(PlainItem));
        setItemCount(itemCount() - mediaIDs.size() + groupMembers);
        updateEventDatePortraitUUIDAndLatLng();
        setAccessTimeField(OBLLocalTime::currentDateTime());
        if (!writeRecord())
            return false;
        result = manual;
        return true;
    });
    return ok ? result : nullptr;
}

std::shared_ptr<OBLEvent> OBLVirtualEvent::mergeToEvent(const std::shared_ptr<OBLEvent>& target)
{
    if (!target || target.get() == this || virtualEditRefused())
        return nullptr;
    const std::scoped_lock locks(lock(), target->lock());
    const auto pass = OBLEventEditGate::tryEdit();
    std::shared_ptr<OBLEvent> result;
    const bool ok = virtualEventStore()->inStoreTransaction([&] {
        const QList<MediaFilePtr> files = items();
        const QStringList ids = virtualMediaIDs(files);
        const QList<int> types = OBLEventUtility::getMediaFileTypeArray(files);
        switch (target->type()) {
        case Automatic:
        case Manual:
            result = target->addFiles(ids, types) ? target : nullptr;
            break;
        case Virtual: {
            const auto manual = std::static_pointer_cast<OBLVirtualEvent>(target)->createManualEvent();
            if (!manual)
                PCLogControl::outputLogFormat(PCLogControl::levelError, "%s",
                                              "[virtualEvent createManualEvent] == nil");
            result = manual && manual->addFiles(ids, types) ? manual : nullptr;
            break;
        }
        case PhoneMade:
        case Basket:
            result = target->addFiles(ids, types);
            break;
        default:
            break;
        }
        return removeSelf();
    });
    return ok ? result : nullptr;
}

std::shared_ptr<OBLEvent> OBLVirtualEvent::mergeToNewEvent(const QString& name)
{
    if (name.isNull() || virtualEditRefused())
        return nullptr;
    const std::scoped_lock lock(this->lock());
    const auto pass = OBLEventEditGate::tryEdit();
    std::shared_ptr<OBLManualEvent> created;
    const bool ok = virtualEventStore()->inStoreTransaction([&] {
        created = OBLManualEvent::initWithName(name, items());
        return created && removeSelf();
    });
    return ok ? created : nullptr;
}

std::shared_ptr<OBLEvent> OBLVirtualEvent::splitFilesToEvent(const QStringList& mediaIDs,
                                                             const std::shared_ptr<OBLEvent>& target)
{
    if (mediaIDs.isEmpty() || !target || virtualEditRefused())
        return nullptr;
    const std::scoped_lock lock(this->lock());
    const auto pass = OBLEventEditGate::tryEdit();
    const QStringList ids = itemUUIDs();
    if (namesEveryFile(ids, mediaIDs)) {
        mergeToEvent(target);
        return nullptr;
    }
    return editAsManualEvent(*virtualEventStore(), [&] { return createManualEvent(); },
                             [&](OBLManualEvent& manual) { return manual.splitFilesToEvent(mediaIDs, target); });
}

std::shared_ptr<OBLEvent> OBLVirtualEvent::splitFilesToNewEvent(const QStringList& mediaIDs, const QString& name)
{
    if (mediaIDs.isEmpty() || name.isNull() || virtualEditRefused())
        return nullptr;
    const std::scoped_lock lock(this->lock());
    const auto pass = OBLEventEditGate::tryEdit();
    const QStringList ids = itemUUIDs();
    if (namesEveryFile(ids, mediaIDs)) {
        mergeToNewEvent(name);
        return nullptr;
    }
    return editAsManualEvent(*virtualEventStore(), [&] { return createManualEvent(); },
                             [&](OBLManualEvent& manual) { return manual.splitFilesToNewEvent(mediaIDs, name); });
}

void OBLVirtualEvent::encodeFields(QVariantMap& fields) const
{
    OBLEvent::encodeFields(fields);
    QVariantList events;
    for (const auto& event : m_autoEvents)
        events.append(event->encodeWithCoder());
    fields.insert(QStringLiteral("autoEvents"), events);
    fields.insert(QStringLiteral("changed"), m_changed);
}

void OBLVirtualEvent::decodeFields(const QVariantMap& fields)
{
    OBLEvent::decodeFields(fields);
    m_autoEvents.clear();
    for (const QVariant& archive : fields.value(QStringLiteral("autoEvents")).toList()) {
        if (auto event = std::dynamic_pointer_cast<OBLAutoEvent>(OBLEvent::initWithCoder(archive.toByteArray())))
            m_autoEvents.append(std::move(event));
    }
    m_changed = fields.value(QStringLiteral("changed")).toBool();
}
