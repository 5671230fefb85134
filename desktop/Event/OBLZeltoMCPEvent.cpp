#include "OBLZeltoMCPEvent.h"

#include "CFileManager.h"
#include "DCCommonUtility.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLManualEventEdit.h"
#include "OBLEventUtility.h"
#include "OBLLocalTime.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCSyncDevice.h"

#include <QVariant>

#include <algorithm>

namespace {

std::shared_ptr<OBLEventDBManager> phoneEventStore()
{
    return OBLEventDBManager::sharedOBLEventDBManager();
}

QStringList phoneMediaIDs(const QList<OBLEvent::MediaFilePtr>& files)
{
    QStringList ids;
    for (const auto& file : files)
        ids.append(file->mediaID().value_or(QString()));
    return ids;
}

bool phoneEditRefused()
{
    return !OBLEventEditGate::tryEdit();
}

} // namespace

OBLZeltoMCPEvent::OBLZeltoMCPEvent()
{
    setType(PhoneMade);
}

OBLZeltoMCPEvent::~OBLZeltoMCPEvent() = default;

bool OBLZeltoMCPEvent::addFilesFormDevice(const QList<MediaFilePtr>& files)
{
    const std::scoped_lock lock(this->lock());
    m_mediaFiles += files;
    return true;
}

bool OBLZeltoMCPEvent::unlinkWithDevice()
{
    const std::scoped_lock lock(this->lock());
    return phoneEventStore()->removeLocalEventOnAllRemoteDevice(uuid());
}

QStringList OBLZeltoMCPEvent::snapshotKeys()
{
    const std::scoped_lock lock(this->lock());
    if (m_mediaFiles.isEmpty())
        return OBLManualEvent::snapshotKeys();
    QStringList keys{name()};
    // A file's date is the phone's modification date of its copy there when
    // the phone answers attributes (MTP and mass storage; the on-phone
    // service does not), else the library's.
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    const PCDeviceSyncDatabasePtr syncDatabase =
        device ? PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDB(phone->deviceUUID()) : nullptr;
    for (const MediaFilePtr& file : std::as_const(m_mediaFiles)) {
        QDateTime date = file->mediaDate().value_or(QDateTime());
        QString devicePath;
        if (syncDatabase) {
            syncDatabase->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                devicePath = db.fetchDeviceFilePathWithLocalFileID(file->mediaID().value_or(QString()));
            });
        }
        if (!devicePath.isEmpty()) {
            const auto attributes = device->attributesOfItemAtDevicePath(devicePath, nullptr);
            const QDateTime modified =
                attributes ? attributes->value(CFileManager::fileModificationDateKey).toDateTime() : QDateTime();
            if (modified.isValid())
                date = modified;
        }
        keys.append(snapshotKey(*file, date));
    }
    return keys;
}

bool OBLZeltoMCPEvent::store()
{
    return store(true);
}

bool OBLZeltoMCPEvent::store(bool)
{
    const std::scoped_lock lock(this->lock());
    const QString phoneEventID = uuid();
    setUuid(DCCommonUtility::createUUID());
    QStringList paths;
    for (const MediaFilePtr& file : std::as_const(m_mediaFiles))
        paths.append(file->mediaPath().value_or(QString()));
    const QStringList ids = phoneMediaIDs(m_mediaFiles);
    PCMediaOperation::sharedPCMediaOperation()->importSoftDeletedGallery(paths);
    setAccessTimeField(OBLLocalTime::currentDateTime());
    const QList<int> types = OBLEventUtility::getMediaFileTypeArray(m_mediaFiles);
    const auto self = shared_from_this();
    phoneEventStore()->inStoreTransaction([&] {
        if (!phoneEventStore()->addEvents({self}) || (!ids.isEmpty() && !phoneEventStore()->addItems(ids, types, uuid())))
            return false;
        return m_deviceUUID.isEmpty() || phoneEventStore()->addLocalEvent(uuid(), snapshot(), m_deviceUUID, phoneEventID);
    });
    return true;
}

std::shared_ptr<OBLManualEvent> OBLZeltoMCPEvent::createManualEvent()
{
    const std::scoped_lock lock(this->lock());
    const QList<MediaFilePtr> files = items();
    auto manual = OBLEvent::initByUUID<OBLManualEvent>(DCCommonUtility::createUUID(), Normal, name(), -1, eventDate(),
                                                        OBLLocalTime::currentDateTime(), portraitUUID());
    if (!manual)
        return nullptr;
    const QStringList ids = phoneMediaIDs(files);
    const QList<int> types = OBLEventUtility::getMediaFileTypeArray(files);
    const bool ok = phoneEventStore()->inStoreTransaction([&] {
        return phoneEventStore()->addEvents({manual}) && manual->addFiles(ids, types) && phoneEventStore()->removeEvents({uuid()});
    });
    return ok ? manual : nullptr;
}

std::shared_ptr<OBLEvent> OBLZeltoMCPEvent::rename(const QString& name)
{
    const std::scoped_lock lock(this->lock());
    if (name.isNull() || phoneEditRefused())
        return nullptr;
    const auto pass = OBLEventEditGate::tryEdit();
    return editAsManualEvent(*phoneEventStore(), [&] { return createManualEvent(); },
                             [&](OBLManualEvent& manual) { return manual.rename(name); });
}

std::shared_ptr<OBLEvent> OBLZeltoMCPEvent::setPortrait(const QString& mediaID)
{
    const std::scoped_lock lock(this->lock());
    if (mediaID.isNull() || phoneEditRefused())
        return nullptr;
    const auto pass = OBLEventEditGate::tryEdit();
    return editAsManualEvent(*phoneEventStore(), [&] { return createManualEvent(); },
                             [&](OBLManualEvent& manual) { return manual.setPortrait(mediaID); });
}

std::shared_ptr<OBLEvent> OBLZeltoMCPEvent::addFiles(const QStringList& mediaIDs, const QList<int>& types)
{
    const std::scoped_lock lock(this->lock());
    if (mediaIDs.isEmpty())
        return shared_from_this();
    if (mediaIDs.size() != types.size() || phoneEditRefused())
        return nullptr;
    const auto pass = OBLEventEditGate::tryEdit();
    return editAsManualEvent(*phoneEventStore(), [&] { return createManualEvent(); },
                             [&](OBLManualEvent& manual) { return manual.addFiles(mediaIDs, types); });
}

std::shared_ptr<OBLEvent> OBLZeltoMCPEvent::removeFiles(const QStringList& mediaIDs, const QList<int>& types)
{
    const std::scoped_lock lock(this->lock());
    if (mediaIDs.isEmpty())
        return shared_from_this();
    if (mediaIDs.size() != types.size() || phoneEditRefused())
        return nullptr;
    const auto pass = OBLEventEditGate::tryEdit();
    std::shared_ptr<OBLEvent> result;
    phoneEventStore()->inStoreTransaction([&] {
        result = OBLManualEvent::removeFiles(mediaIDs, types);
        if (result && itemCount() == 0)
            setStatus(SoftDeleted);
        return result != nullptr;
    });
    return result;
}

std::shared_ptr<OBLEvent> OBLZeltoMCPEvent::mergeToEvent(const std::shared_ptr<OBLEvent>& target)
{
    if (!target || phoneEditRefused())
        return nullptr;
    const std::scoped_lock locks(lock(), target->lock());
    const auto pass = OBLEventEditGate::tryEdit();
    return editAsManualEvent(*phoneEventStore(), [&] { return createManualEvent(); },
                             [&](OBLManualEvent& manual) { return manual.mergeToEvent(target); });
}

std::shared_ptr<OBLEvent> OBLZeltoMCPEvent::mergeToNewEvent(const QString& name)
{
    if (name.isNull() || phoneEditRefused())
        return nullptr;
    const std::scoped_lock lock(this->lock());
    const auto pass = OBLEventEditGate::tryEdit();
    return editAsManualEvent(*phoneEventStore(), [&] { return createManualEvent(); },
                             [&](OBLManualEvent& manual) { return manual.mergeToNewEvent(name); });
}

std::shared_ptr<OBLEvent> OBLZeltoMCPEvent::splitFilesToEvent(const QStringList& mediaIDs,
                                                              const std::shared_ptr<OBLEvent>& target)
{
    if (mediaIDs.isEmpty() || !target || phoneEditRefused())
        return nullptr;
    const std::scoped_lock locks(lock(), target->lock());
    const auto pass = OBLEventEditGate::tryEdit();
    const QStringList ids = itemUUIDs();
    if (namesEveryFile(ids, mediaIDs)) {
        mergeToEvent(target);
        return nullptr;
    }
    return editAsManualEvent(*phoneEventStore(), [&] { return createManualEvent(); },
                             [&](OBLManualEvent& manual) { return manual.splitFilesToEvent(mediaIDs, target); });
}

std::shared_ptr<OBLEvent> OBLZeltoMCPEvent::splitFilesToNewEvent(const QStringList& mediaIDs, const QString& name)
{
    if (mediaIDs.isEmpty() || name.isNull() || phoneEditRefused())
        return nullptr;
    const std::scoped_lock lock(this->lock());
    const auto pass = OBLEventEditGate::tryEdit();
    const QStringList ids = itemUUIDs();
    if (namesEveryFile(ids, mediaIDs)) {
        mergeToNewEvent(name);
        return nullptr;
    }
    return editAsManualEvent(*phoneEventStore(), [&] { return createManualEvent(); },
                             [&](OBLManualEvent& manual) { return manual.splitFilesToNewEvent(mediaIDs, name); });
}

void OBLZeltoMCPEvent::encodeFields(QVariantMap& fields) const
{
    OBLManualEvent::encodeFields(fields);
    fields.insert(QStringLiteral("deviceUUID"), m_deviceUUID);
    QVariantList files;
    for (const MediaFilePtr& file : m_mediaFiles)
        files.append(file->encodeWithCoder());
    fields.insert(QStringLiteral("mediaFiles"), files);
}

void OBLZeltoMCPEvent::decodeFields(const QVariantMap& fields)
{
    OBLManualEvent::decodeFields(fields);
    m_deviceUUID = fields.value(QStringLiteral("deviceUUID")).toString();
    m_mediaFiles.clear();
    for (const QVariant& file : fields.value(QStringLiteral("mediaFiles")).toList())
        m_mediaFiles.append(PCMediaFile::initWithCoder(file.toByteArray()));
}

OBLZeltoBasketEvent::OBLZeltoBasketEvent()
{
    setType(Basket);
}

OBLZeltoBasketEvent::~OBLZeltoBasketEvent() = default;
