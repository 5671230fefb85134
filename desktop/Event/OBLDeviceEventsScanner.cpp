#include "OBLDeviceEventsScanner.h"

#include "APKInterface.h"
#include "DCDevice.h"
#include "DeviceMapMedia.h"
#include "OBLClock.h"
#include "OBLDeviceEventOperation.h"
#include "OBLError.h"
#include "OBLZeltoMCPEvent.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCMediaKey.h"
#include "PCSyncDevice.h"
#include "WSCollectionOfMSMediaCollectionZelto.h"
#include "WSCollectionOfMSMediaFile.h"
#include "WSMSMediaCollectionZelto.h"
#include "WSMSMediaFile.h"

#include <QHash>

namespace {

constexpr quint32 collectionsTimeoutDefault = 0; // the client's own 30 s
constexpr auto firstRecheckWait = std::chrono::seconds(3);
constexpr auto lastRecheckWait = std::chrono::seconds(30);

bool eventsSupported()
{
    return OBLDeviceEventOperation::sharedOBLDeviceEventOperation()->isDeviceEventAvailable();
}

QList<OBLDeviceEventsScanner::CollectionPtr> itemsOf(const std::shared_ptr<WSCollectionOfMSMediaCollectionZelto>& list)
{
    QList<OBLDeviceEventsScanner::CollectionPtr> items;
    if (!list)
        return items;
    for (const auto& item : list->items().value_or(QList<OBLDeviceEventsScanner::CollectionPtr>())) {
        if (item)
            items.append(item);
    }
    return items;
}

QDateTime fromEpoch(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

// One read of the phone, indexed once: searches are hash lookups, so the map
// pool can ask per item while it recomputes every event.
struct OBLDeviceEventsScanner::Snapshot
{
    bool eventsKnown = false;
    QList<CollectionPtr> collections;
    QHash<QString, qsizetype> collectionByID;
    QList<FilePtr> files;
    QHash<QString, qsizetype> fileByPathKey;
    QHash<QString, QList<qsizetype>> filesByFolder;

    void indexCollections()
    {
        collectionByID.clear();
        // First in the phone's order wins.
        for (qsizetype i = collections.size() - 1; i >= 0; --i)
            collectionByID.insert(collections.at(i)->Id(), i);
    }
    void indexFiles()
    {
        fileByPathKey.clear();
        filesByFolder.clear();
        for (qsizetype i = files.size() - 1; i >= 0; --i) {
            const QString path = files.at(i)->_data();
            if (!path.isNull())
                fileByPathKey.insert(PCMediaKey(path), i);
        }
        for (qsizetype i = 0; i < files.size(); ++i)
            filesByFolder[files.at(i)->v_folder()].append(i);
    }
    CollectionPtr collection(const QString& id) const
    {
        const auto found = collectionByID.constFind(id);
        return found == collectionByID.constEnd() ? nullptr : collections.at(*found);
    }
    FilePtr file(const QString& path) const
    {
        if (path.isNull())
            return nullptr;
        const auto found = fileByPathKey.constFind(PCMediaKey(path));
        return found == fileByPathKey.constEnd() ? nullptr : files.at(*found);
    }
    static bool holds(const CollectionPtr& collection, const FilePtr& file)
    {
        if (!collection || !file)
            return false;
        const QString folder = file->v_folder();
        if (const auto subset = collection->Subset()) {
            for (const CollectionPtr& sub : itemsOf(subset)) {
                if (!sub->Id().isNull() && sub->Id() == folder)
                    return true;
            }
            return false;
        }
        return !collection->Id().isNull() && collection->Id() == folder;
    }
};

OBLDeviceEventsScanner::OBLDeviceEventsScanner(bool fresh)
    : OBLDeviceEventsScanner(
          [] {
              const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
              return phone ? phone->device() : nullptr;
          }(),
          fresh)
{
}

OBLDeviceEventsScanner::OBLDeviceEventsScanner(const std::shared_ptr<PCDevice>& device, bool fresh)
    : m_currentDevice(device), m_snapshot(std::make_shared<Snapshot>())
{
    fetchAllFromDevice(fresh);
}

OBLDeviceEventsScanner::~OBLDeviceEventsScanner() = default;

std::shared_ptr<const OBLDeviceEventsScanner::Snapshot> OBLDeviceEventsScanner::snapshot() const
{
    const std::scoped_lock lock(m_snapshotLock);
    return m_snapshot;
}

void OBLDeviceEventsScanner::replaceCollections(
    const std::shared_ptr<WSCollectionOfMSMediaCollectionZelto>& collections)
{
    const std::scoped_lock lock(m_snapshotLock);
    auto next = std::make_shared<Snapshot>(*m_snapshot);
    next->eventsKnown = true;
    next->collections = itemsOf(collections);
    next->indexCollections();
    m_snapshot = std::move(next);
}

void OBLDeviceEventsScanner::replaceFiles(QList<FilePtr> files)
{
    const std::scoped_lock lock(m_snapshotLock);
    auto next = std::make_shared<Snapshot>(*m_snapshot);
    next->files = std::move(files);
    next->indexFiles();
    m_snapshot = std::move(next);
}

void OBLDeviceEventsScanner::setEventsKnown(bool known)
{
    const std::scoped_lock lock(m_snapshotLock);
    if (m_snapshot->eventsKnown == known)
        return;
    auto next = std::make_shared<Snapshot>(*m_snapshot);
    next->eventsKnown = known;
    m_snapshot = std::move(next);
}

void OBLDeviceEventsScanner::fetchAllFromDevice(bool fresh)
{
    fetchMediaCollectionsFromDevice();
    fetchMediaFilesFromConduo(fresh);
}

bool OBLDeviceEventsScanner::fetchMediaCollectionsFromDevice()
{
    if (!eventsSupported())
        return false;
    auto* device = dynamic_cast<DCDevice*>(m_currentDevice.get());
    if (!device) {
        setEventsKnown(false);
        return false;
    }
    OBLError error;
    const auto collections =
        APKInterface::RUDURMediaServiceGetZeltoMediaCollections(*device, 1, 255, collectionsTimeoutDefault, &error);
    if (error.code() != 0) {
        PCLogControl::outputLogFormat(PCLogControl::levelError, "%s", qUtf8Printable(error.localizedDescription()));
        setEventsKnown(false);
        return false;
    }
    if (!collections) {
        setEventsKnown(false);
        return false;
    }
    replaceCollections(collections);
    return true;
}

bool OBLDeviceEventsScanner::fetchMediaFilesFromConduo(bool fresh)
{
    if (!eventsSupported() || !m_currentDevice)
        return false;
    const PCMediaCollectionPtr map =
        fresh ? m_currentDevice->getMediaFileCollectionFromApk(1) : m_currentDevice->getMediaFileCollection(1);
    QList<FilePtr> files;
    if (map) {
        for (const PCMediaGroup& group : std::as_const(*map)) {
            for (const DeviceMapMediaPtr& record : group) {
                if (!record)
                    continue;
                auto file = std::make_shared<WSMSMediaFile>();
                file->set_display_name(record->mName());
                file->setDate_modified(record->lastModifyDate().isValid() ? record->lastModifyDate().toSecsSinceEpoch()
                                                                          : 0);
                file->set_size(qint64(record->size()));
                file->set_data(record->deviceMediaPath());
                file->set_id(record->mId().toLongLong());
                file->setV_folder(record->vFolder());
                files.append(std::move(file));
            }
        }
    }
    replaceFiles(std::move(files));
    return true;
}

void OBLDeviceEventsScanner::checkMediaFilesWithDeviceFilePaths(const QStringList& paths)
{
    if (!m_currentDevice)
        return;
    QMap<QString, bool> found;
    for (const QString& path : paths)
        found.insert(path, false);
    if (checkMediaFiles(found))
        return;
    PCLogControl::outputLog("OBLDeviceEventsScanner checkMediaFiles failed, wait 3 seconds");
    OBLClock::current()->sleepFor(firstRecheckWait);
    fetchAllFromDevice(true);
    if (checkMediaFiles(found))
        return;
    PCLogControl::outputLog("OBLDeviceEventsScanner checkMediaFiles failed again, wait 30 seconds");
    OBLClock::current()->sleepFor(lastRecheckWait);
    fetchAllFromDevice(true);
    checkMediaFiles(found);
}

// Both sides are keyed, so a path sent with capitals is found in the phone's
// listing whatever case either side uses.
bool OBLDeviceEventsScanner::checkMediaFiles(QMap<QString, bool>& paths) const
{
    QHash<QString, QString> byKey;
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
        byKey.insert(PCMediaKey(it.key()), it.key());
    const auto current = snapshot();
    for (const FilePtr& file : current->files) {
        const QString path = file->_data();
        if (path.isNull())
            continue;
        const auto given = byKey.constFind(PCMediaKey(path));
        if (given == byKey.constEnd())
            continue;
        if (file->_display_name().isNull()) {
            PCLogControl::outputLog("OBLDeviceEventsScanner checkMediaFiles _display_name null");
            continue;
        }
        if (file->v_folder().isNull()) {
            PCLogControl::outputLog("OBLDeviceEventsScanner checkMediaFiles v_folder null");
            continue;
        }
        paths[*given] = true;
    }
    bool all = true;
    for (const bool present : std::as_const(paths))
        all = all && present;
    PCLogControl::outputLog("OBLDeviceEventsScanner checkMediaFiles %s", all ? "OK" : "Failed");
    return all;
}

bool OBLDeviceEventsScanner::eventsKnown() const
{
    return snapshot()->eventsKnown;
}

bool OBLDeviceEventsScanner::isEventExisted(const QString& eventID) const
{
    return !eventID.isNull() && snapshot()->collection(eventID) != nullptr;
}

OBLDeviceEventsScanner::CollectionPtr OBLDeviceEventsScanner::queryMediaCollectionWithEventName(const QString& name) const
{
    if (name.isNull())
        return nullptr;
    for (const CollectionPtr& collection : snapshot()->collections) {
        if (collection->Name() == name)
            return collection;
    }
    return nullptr;
}

OBLDeviceEventsScanner::CollectionPtr OBLDeviceEventsScanner::queryMediaCollectionWithEventUUID(const QString& eventID) const
{
    return eventID.isNull() ? nullptr : snapshot()->collection(eventID);
}

OBLDeviceEventsScanner::FilePtr OBLDeviceEventsScanner::queryMediaFileWithFilePath(const QString& path) const
{
    return snapshot()->file(path);
}

OBLDeviceEventsScanner::CollectionPtr OBLDeviceEventsScanner::queryMediaCollectionWithMediaFile(const FilePtr& file) const
{
    if (!file)
        return nullptr;
    for (const CollectionPtr& collection : snapshot()->collections) {
        if (Snapshot::holds(collection, file))
            return collection;
    }
    return nullptr;
}

OBLDeviceEventsScanner::CollectionPtr OBLDeviceEventsScanner::queryMediaCollectionWithFilePath(const QString& path) const
{
    const FilePtr file = queryMediaFileWithFilePath(path);
    return file ? queryMediaCollectionWithMediaFile(file) : nullptr;
}

bool OBLDeviceEventsScanner::isMediaFileInMediaCollection(const CollectionPtr& collection, const FilePtr& file) const
{
    return Snapshot::holds(collection, file);
}

bool OBLDeviceEventsScanner::isMediaFileInMediaCollection(const QString& eventID, const QString& path) const
{
    if (eventID.isNull() || path.isNull())
        return false;
    const auto current = snapshot();
    const FilePtr file = current->file(path);
    const CollectionPtr collection = file ? current->collection(eventID) : nullptr;
    return Snapshot::holds(collection, file);
}

QList<OBLDeviceEventsScanner::FilePtr> OBLDeviceEventsScanner::queryMediaFilesWithVFolders(const QStringList& folders) const
{
    const auto current = snapshot();
    QList<FilePtr> files;
    for (const QString& folder : folders) {
        for (const qsizetype index : current->filesByFolder.value(folder))
            files.append(current->files.at(index));
    }
    return files;
}

QList<OBLDeviceEventsScanner::FilePtr> OBLDeviceEventsScanner::queryMediaFilesWithVFolder(const QString& folder) const
{
    return queryMediaFilesWithVFolders({folder});
}

QList<OBLDeviceEventsScanner::CollectionPtr> OBLDeviceEventsScanner::mediaCollections() const
{
    return snapshot()->collections;
}

QList<OBLDeviceEventsScanner::FilePtr> OBLDeviceEventsScanner::mediaFiles() const
{
    return snapshot()->files;
}

QString OBLDeviceEventsScanner::cleanedPhoneName(const QString& name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            continue;
        cleaned.append(c);
    }
    while (cleaned.contains(QStringLiteral("..")))
        cleaned.replace(QStringLiteral(".."), QStringLiteral("."));
    if (cleaned == QStringLiteral("."))
        cleaned.clear();
    return cleaned;
}

std::shared_ptr<OBLZeltoMCPEvent> OBLDeviceEventsScanner::createZeltoMCPEventForMCPEvent(const CollectionPtr& collection)
{
    const std::scoped_lock lock(m_createLock);
    if (!collection)
        return nullptr;
    QString name = !collection->Name().isNull() ? collection->Name() : collection->DateName();
    if (name.isNull())
        return nullptr;
    name = cleanedPhoneName(name);
    auto event = OBLEvent::initByUUID<OBLZeltoMCPEvent>(
        QString(collection->Id()), 0, name, collection->TotalCount(), fromEpoch(collection->Time()), fromEpoch(0),
        QString(), collection->Latitude(), collection->Longitude(), collection->LatitudeStart(),
        collection->LatitudeEnd(), collection->LongitudeStart(), collection->LongitudeEnd());
    if (!event)
        return nullptr;
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    event->setDeviceUUID(phone ? phone->deviceUUID() : QString());
    QStringList folders;
    if (const auto subset = collection->Subset()) {
        for (const CollectionPtr& sub : itemsOf(subset)) {
            if (!sub->Id().isNull())
                folders.append(sub->Id());
        }
    } else {
        folders.append(collection->Id());
    }
    for (const FilePtr& file : queryMediaFilesWithVFolders(folders)) {
        auto media = std::make_shared<PCMediaFile>();
        media->setMediaName(cleanedPhoneName(file->_display_name()));
        media->setMediaDate(fromEpoch(file->date_modified()));
        media->setMediaSize(file->_size());
        event->addFilesFormDevice({media});
    }
    return event;
}

QVariantList OBLDeviceEventsScanner::descriptionOfMediaCollection(const CollectionPtr& collection) const
{
    QVariantList lines;
    if (!collection)
        return lines;
    lines << QStringLiteral("MediaCollection properties:")
          << QStringLiteral("name:            %1").arg(collection->Name())
          << QStringLiteral("ID               %1").arg(collection->Id())
          << QStringLiteral("BucketId         %1").arg(collection->BucketId())
          << QStringLiteral("SourceType       %1").arg(collection->SourceType())
          << QStringLiteral("CollectionType   %1").arg(collection->CollectionType())
          << QStringLiteral("MediaType        %1").arg(collection->MediaType())
          << QStringLiteral("ImageCount       %1").arg(collection->ImageCount())
          << QStringLiteral("HasSubset        %1").arg(collection->Subset() ? QStringLiteral("YES") : QStringLiteral("NO"));
    lines.append(QVariant(descriptionOfMediaFilesWithvFolder(collection->Id())));
    if (const auto subset = collection->Subset())
        lines.append(QVariant(descriptionOfMediaCollections(itemsOf(subset))));
    return lines;
}

QVariantList OBLDeviceEventsScanner::descriptionOfMediaCollections(const QList<CollectionPtr>& collections) const
{
    QVariantList lines{QStringLiteral("MediaCollections count:%1 items:").arg(collections.size())};
    for (const CollectionPtr& collection : collections)
        lines.append(QVariant(descriptionOfMediaCollection(collection)));
    return lines;
}

QVariantList OBLDeviceEventsScanner::descriptionOfMediaFiles(const QList<FilePtr>& files) const
{
    QVariantList lines{QStringLiteral("MediaFiles count:%1 items:").arg(files.size())};
    for (const FilePtr& file : files) {
        lines.append(QVariant(QVariantList{QStringLiteral("name         %1").arg(file->_display_name()),
                                           QStringLiteral("path         %1").arg(file->_data()),
                                           QStringLiteral("id           %1").arg(file->_id()),
                                           QStringLiteral("vfolder      %1").arg(file->v_folder())}));
    }
    return lines;
}

QVariantList OBLDeviceEventsScanner::descriptionOfMediaFilesWithvFolder(const QString& folder) const
{
    return descriptionOfMediaFiles(queryMediaFilesWithVFolder(folder));
}
