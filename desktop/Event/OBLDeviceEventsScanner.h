#pragma once
// A snapshot of the connected phone's gallery: its top-level media
// collections (the phone's events) and its photo and video files, searched
// by name, identifier, path and virtual folder. Reads block on the phone, so
// a scanner is made and refreshed off the main thread; once made, other
// threads may search it while the maker refreshes it, since each refresh
// installs a new immutable snapshot.
//
// Phone storage ignores case, so paths are matched by their PCMediaKey.
// A collection read that failed leaves the events "unknown" (eventsKnown()
// false): callers must not take a missing event for a deleted one then.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <mutex>

class DCDevice;
class PCDevice;
class OBLZeltoMCPEvent;
class WSCollectionOfMSMediaCollectionZelto;
class WSCollectionOfMSMediaFile;
class WSMSMediaCollectionZelto;
class WSMSMediaFile;

class OBLDeviceEventsScanner
{
public:
    using CollectionPtr = std::shared_ptr<WSMSMediaCollectionZelto>;
    using FilePtr = std::shared_ptr<WSMSMediaFile>;

    // Binds the current connected phone and reads it (fresh: a new query of
    // the phone's media store rather than the device object's last map).
    explicit OBLDeviceEventsScanner(bool fresh);
    // A scanner over the given phone, for tests and callers holding one.
    OBLDeviceEventsScanner(const std::shared_ptr<PCDevice>& device, bool fresh);
    ~OBLDeviceEventsScanner();
    OBLDeviceEventsScanner(const OBLDeviceEventsScanner&) = delete;
    OBLDeviceEventsScanner& operator=(const OBLDeviceEventsScanner&) = delete;

    void fetchAllFromDevice(bool fresh);
    bool fetchMediaCollectionsFromDevice();
    bool fetchMediaFilesFromConduo(bool fresh);

    // After a copy to the phone: rereads until the phone lists every path,
    // waiting 3 and then 30 seconds of the clock; gives up silently.
    void checkMediaFilesWithDeviceFilePaths(const QStringList& paths);
    // Marks the given paths the snapshot lists; true when all are.
    bool checkMediaFiles(QMap<QString, bool>& paths) const;

    // False until a collection read succeeded, and after one failed.
    bool eventsKnown() const;
    bool isEventExisted(const QString& eventID) const;
    CollectionPtr queryMediaCollectionWithEventName(const QString& name) const;
    CollectionPtr queryMediaCollectionWithEventUUID(const QString& eventID) const;
    FilePtr queryMediaFileWithFilePath(const QString& path) const;
    CollectionPtr queryMediaCollectionWithMediaFile(const FilePtr& file) const;
    CollectionPtr queryMediaCollectionWithFilePath(const QString& path) const;
    bool isMediaFileInMediaCollection(const CollectionPtr& collection, const FilePtr& file) const;
    bool isMediaFileInMediaCollection(const QString& eventID, const QString& path) const;
    QList<FilePtr> queryMediaFilesWithVFolders(const QStringList& folders) const;
    QList<FilePtr> queryMediaFilesWithVFolder(const QString& folder) const;
    QList<CollectionPtr> mediaCollections() const;
    QList<FilePtr> mediaFiles() const;

    std::shared_ptr<OBLZeltoMCPEvent> createZeltoMCPEventForMCPEvent(const CollectionPtr& collection);

    QVariantList descriptionOfMediaCollection(const CollectionPtr& collection) const;
    QVariantList descriptionOfMediaCollections(const QList<CollectionPtr>& collections) const;
    QVariantList descriptionOfMediaFiles(const QList<FilePtr>& files) const;
    QVariantList descriptionOfMediaFilesWithvFolder(const QString& folder) const;

    // A media-store name made safe to name anything by: no "/", no control
    // characters, never "." or "..".
    static QString cleanedPhoneName(const QString& name);

private:
    struct Snapshot;
    std::shared_ptr<const Snapshot> snapshot() const;
    void replaceCollections(const std::shared_ptr<WSCollectionOfMSMediaCollectionZelto>& collections);
    void replaceFiles(QList<FilePtr> files);
    void setEventsKnown(bool known);

    std::shared_ptr<PCDevice> m_currentDevice;
    mutable std::mutex m_snapshotLock;
    std::shared_ptr<const Snapshot> m_snapshot;
    std::mutex m_createLock;
};
