#pragma once
// The media store: one record per song, photo and video of the library in
// the SQLite file "PCMediaThumbnail.db3" of the application's data folder.
// Every thread works in its own context (its own connection, closed with the
// thread, unsaved work rolled back); the main thread's context is the
// manager's. Operations never save: the caller saves its thread's context
// with save() when its batch is done. Fetches return PCMediaFile copies.
//
// A path is found by its key (PCMediaFile::pathKey): a condition on
// "mediaPath" compares the keys of the stored and the given path.
#include "PCDBFile.h"
#include "PCManagedObjectContext.h"
#include "PCMediaFile.h"
#include "VLPredicate.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

class OBLError;
class OBLNotification;
class VLDatabase;
class VLTextCache;

class PCCoreDataMgr
{
public:
    // Opens the store at storageFile().
    PCCoreDataMgr();
    // Opens the store at the given file (tests, tools).
    explicit PCCoreDataMgr(const QString& storeFile);
    ~PCCoreDataMgr();
    PCCoreDataMgr(const PCCoreDataMgr&) = delete;
    PCCoreDataMgr& operator=(const PCCoreDataMgr&) = delete;

    static std::shared_ptr<PCCoreDataMgr> sharedPCCoreDataMgr();
    // "<data folder>/PCMediaThumbnail.db3", the folder made when missing.
    static QString storageFile();
    // Posted on the saving thread after a save that committed changes; the
    // object is the saved context.
    static const QString didSaveNotification;
    // How long a change waits for another thread's unsaved batch (default 10 s).
    static void setBusyTimeout(int milliseconds);

    // Empty while the store is open; else why it did not open, naming the file.
    QString storeError() const;
    bool isStoreOpen() const;
    const QString& storePath() const { return m_storeFile; }

    // Contexts. The main thread's is the manager's own (none after close());
    // any other thread's is made on its first use and lives with the thread.
    PCContextPtr contextForCurrentThread();
    PCContextPtr getManagedObjectContextForCurrentThread() { return contextForCurrentThread(); }
    // The same context: a thread's reads see its own unsaved changes.
    PCContextPtr createNewContextForCurrentThread() { return contextForCurrentThread(); }
    // A context of its own on a new connection, not registered anywhere.
    PCContextPtr createManagedObjectContext();
    PCContextPtr mainThreadManagedObjectContext();
    // The page cache of the calling thread's context goes back to the heap
    // (none is made for it): a thread done with a long run of reads or
    // writes keeps no pages it will not soon read again.
    void releaseThreadCache();

    // Saves the calling thread's own context (the argument is not used). YES
    // when there was no context, nothing to save, or the save worked.
    bool save(const PCContextPtr& context, OBLError* error);
    bool internalSave(const PCContextPtr& context, OBLError* error);
    // A did-save of another thread's context of this manager is handed to the
    // main thread; YES when it was. The main context reads committed rows, so
    // nothing needs merging into it.
    bool mergeCoreData(const OBLNotification& notification);
    // Main thread only, at quit: saves every context (failures logged),
    // closes them, and the store. Afterwards nothing is found.
    void close();

    // Calls the block at once with the calling thread's context.
    void doActionInCoreData(const std::function<void(const PCContextPtr&)>& block);

    PCMediaFilePtr transferDBFileToMediaFile(const PCDBFilePtr& dbFile);
    QList<PCMediaFilePtr> transferDBFileArrayToMediaFileArray(const QList<PCDBFilePtr>& dbFiles);
    // Object IDs that no longer resolve are skipped.
    QList<PCMediaFilePtr> transferDBFileUUIDArrayToMediaFileArray(const QList<qint64>& objectIDs,
                                                                  const PCContextPtr& context);
    PCMediaFilePtr transferDBFileUUIDToMediaFile(qint64 objectID, const PCContextPtr& context);
    // The stored record of an object ID in the context; null when none.
    PCDBFilePtr existingObjectWithID(qint64 objectID, const PCContextPtr& context);

    // Fetches: copies in fetch order, empty when nothing matches. The
    // fetchMediaFiles forms hide soft-deleted records, the fetchAllMediaFiles
    // forms include them. A limit of 0 is no limit. The context argument is
    // not used: fetches run in the calling thread's context.
    QList<PCMediaFilePtr> fetchMediaFiles(const PCContextPtr& context, const VLPredicate& predicate,
                                          const QList<VLSortDescriptor>& sortDesc = {}, int fetchLimit = 0,
                                          int fetchOffset = 0);
    QList<PCMediaFilePtr> fetchAllMediaFiles(const PCContextPtr& context, const VLPredicate& predicate,
                                             const QList<VLSortDescriptor>& sortDesc = {}, int fetchLimit = 0,
                                             int fetchOffset = 0);
    // fetchAllMediaFiles of the records whose mediaPath equals path (by its
    // key), without building the statement each time: an import looks up
    // every file it records.
    QList<PCMediaFilePtr> fetchAllMediaFilesWithPath(const QString& path);
    // The predicate AND not soft deleted.
    static VLPredicate getMediaFileCoumpoundPredicate(const VLPredicate& predicate);
    // In the given context: the matching records' object IDs / copies.
    QList<qint64> internalFetchAllDBFiles(const PCContextPtr& context, const VLPredicate& predicate,
                                          const QList<VLSortDescriptor>& sortDesc, int fetchLimit, int fetchOffset);
    QList<PCMediaFilePtr> internalFetchAllMediaFiles(const PCContextPtr& context, const VLPredicate& predicate,
                                                     const QList<VLSortDescriptor>& sortDesc, int fetchLimit,
                                                     int fetchOffset);

    // Soft-deleted records count unless the predicate leaves them out; 0 on failure.
    qint64 countForPredicate(const VLPredicate& predicate);
    // A mark of the records' state that changes with every record added,
    // changed or removed (and with a store made afresh); empty when unread.
    QString changeGeneration();
    // The distinct values of a text field among the matching records, absent
    // values left out, in no particular order (compared byte for byte: the
    // callers fold case themselves). Empty on failure or for a key that is no
    // field.
    QStringList fetchDistinctValues(const VLPredicate& predicate, const QString& key);
    // One distinct value of a text field among matching records: how many
    // carry it, how many distinct values of another text field they carry
    // (absent ones left out), and a field of the first of them (lowest row
    // key; absent when that record has none).
    struct ValueGroup
    {
        QString value;
        qint64 count = 0;
        qint64 distinctCount = 0;
        std::optional<QString> firstValue;
    };
    // Every group of the key's values in one pass (the values as
    // fetchDistinctValues gives them, compared byte for byte, in no particular
    // order), so that a list of groups never asks the store once per group.
    // Empty on failure or for a key that is no text field.
    QList<ValueGroup> fetchValueGroups(const VLPredicate& predicate, const QString& key, const QString& distinctKey,
                                       const QString& firstKey);
    // For each distinct value of key among the matching records, the values
    // of valueKey of its first limit records (by row key; a record without
    // one takes its place but gives nothing). Empty on failure.
    QHash<QString, QStringList> fetchFirstValuesPerGroup(const VLPredicate& predicate, const QString& key,
                                                         const QString& valueKey, int limit);
    // The matching records that are not soft-deleted, in no set order, with
    // only the named fields read (the others stay absent): a page of groups
    // that needs a few fields of many songs. Empty when a key is no field.
    QList<PCMediaFilePtr> fetchMediaFileFields(const VLPredicate& predicate, const QStringList& keys);
    // The same records one at a time, as read, without a record object each:
    // visit answers whether to go on. Nothing is visited when a key is no
    // field. A page that only counts and sums a group's songs reads them this
    // way (a genre can hold tens of thousands). With withSoftDeleted, the
    // soft-deleted records are visited too, as fetchAllMediaFiles gives them.
    void forEachMediaFileFields(const VLPredicate& predicate, const QStringList& keys,
                                const std::function<bool(const PCMediaFields&)>& visit, bool withSoftDeleted = false);
    // The matching records that are not soft-deleted, grouped by a text
    // field (an absent value and the empty text are one group, values
    // compared byte for byte), in no set order: per group how many records
    // it holds, the named fields of its first record (lowest row key) and
    // the mediaID of its first record that marked also keeps (absent when
    // none). One pass of one statement however many groups, reading each
    // record's key and only its group's first records' fields: a page of an
    // artist's or genre's albums needs no other song's fields.
    // Empty on failure or when a key is no field.
    struct RecordGroup
    {
        qint64 count = 0;
        PCMediaFields first;
        std::optional<QString> firstMarkedID;
    };
    QList<RecordGroup> fetchRecordGroups(const VLPredicate& predicate, const QString& key, const QStringList& firstKeys,
                                         const VLPredicate& marked);
    // Up to limit matching records whose row key is above afterKey, in key
    // order; lastKey becomes the last one's key (unchanged when none). Paging
    // by key keeps every page in order and never skips or repeats a record
    // when others are added or removed between pages. With keys, only those
    // fields are read (the others stay absent): a list of every song reads
    // half the columns. Dates come as their instants in UTC (the lists take
    // an import date as seconds): a page shows one through
    // OBLLocalTime::toLocalTime.
    QList<PCMediaFilePtr> fetchMediaFilesAfterKey(const VLPredicate& predicate, qint64 afterKey, int limit,
                                                  qint64& lastKey, const QStringList& keys = {});
    // The same of the records whose key is also at most upToKey: readers
    // side by side each read their range of one list.
    QList<PCMediaFilePtr> fetchMediaFilesInKeyRange(const VLPredicate& predicate, qint64 afterKey, qint64 upToKey,
                                                    int limit, qint64& lastKey, const QStringList& keys = {});
    // The same records' fields, named as the records are, handed to each in
    // key order without a record made of them; the number read. With texts,
    // the texts records share come through it (PCDBFile::readRow): a reader
    // of many pages keeps one for all of them.
    int readMediaFieldsInKeyRange(const VLPredicate& predicate, qint64 afterKey, qint64 upToKey, int limit,
                                  qint64& lastKey, const QStringList& keys,
                                  const std::function<void(PCMediaFields&)>& each, VLTextCache* texts = nullptr);
    // The largest row key of any media record, 0 when there is none.
    qint64 largestMediaFileKey();
    // The original date of each of the IDs whose record is not soft-deleted
    // (milliseconds since 1970, undatedMedia for none), with nothing else
    // read: enough to put an event's items in the order it shows them, for
    // the callers that need only their IDs.
    static constexpr qint64 undatedMedia = std::numeric_limits<qint64>::min();
    QHash<QString, qint64> fetchMediaOriginalDates(const QSet<QString>& mediaIDs);
    bool isAllMediaFileExisted(const PCContextPtr& context, const QString& path);
    bool isMediaFileExisted(const PCContextPtr& context, const QString& path);

    // Reads the file's metadata and adds its record; null when the file, its
    // kind or its metadata cannot be read. type and the flags are not used.
    PCMediaFilePtr addMediaFile(const PCContextPtr& context, const QString& path, const QString& mediaID,
                                const QString& parentID, const QString& rootID, int type = 0,
                                bool getThumbnailInQL = false, bool backgroundThumbnail = false);
    // A new record handed to the block to fill; written when the block
    // returns, unless it set cancel.
    void insertMediaFile(const PCContextPtr& context,
                         const std::function<void(const PCDBFilePtr& record, bool& cancel)>& completionHandler);
    PCMediaFilePtr insertMediaFile(const PCContextPtr& context);
    // Writes a new record of the fields in the calling thread's context; null
    // when that fails.
    PCDBFilePtr insertNewObject(const PCMediaFields& fields);

    // Re-reads the file of the record with that path: ID, parent, root,
    // protocol, type and play count stay, the rest is read anew.
    PCMediaFilePtr updateMediaFile(const PCContextPtr& context, const QString& path, bool getThumbnailInQL = false);
    // Writes all 28 fields into the record with the item's ID.
    PCMediaFilePtr updateMediaFile(const PCMediaFilePtr& item);
    PCMediaFilePtr internalUpdateMediaFile(const PCMediaFilePtr& item, const PCContextPtr& context);
    // Sets the dictionary's values (keys are field names) on the record with
    // that ID unless it is soft deleted. Keys that are no field, or values of
    // another kind, are logged and left out.
    void updateMediaFileWithMediaID(const QString& mediaID, const QVariantMap& updateDict);
    // Counts one more play of the record (not a soft-deleted one). NO always.
    bool updateMediaPlayFrequency(const QString& mediaID);

    bool deleteMediaFile(const PCContextPtr& context, const PCMediaFilePtr& item, bool keep,
                         bool removeFromEvent = true);
    void softDeleteMediaFile(const PCMediaFilePtr& item);
    void internalDeleteMediaFile(const PCContextPtr& context, const PCMediaFilePtr& item);
    // Deletes the soft-deleted record of the path; YES when there was one.
    bool deleteSoftDeletedFile(const PCContextPtr& context, const QString& path);
    // An item marked soft deleted gets its root ID back, is read again by the
    // metadata reader and written into its record.
    static void resetMediaRootID(const PCMediaFilePtr& item);
    static bool isMediaFileSoftDeleted(const PCMediaFilePtr& item);

    // The soft-delete mark appended to mediaRootID.
    static const QString softDeleteMark;
    // Index = mediaType: video, music, photo.
    static const QStringList& mediaClassTable();

    // The metadata reader: getMediaData fills a record that has its ID and
    // path (the same record, or null when the file cannot be read);
    // readMediaData reads a file afresh into the reader's cache.
    struct MetadataReader
    {
        std::function<PCMediaFilePtr(const PCMediaFilePtr&)> getMediaData;
        std::function<void(const QString& mediaID, const QString& path)> readMediaData;
    };
    // Returns the reader it replaces.
    static MetadataReader setMetadataReader(MetadataReader reader);

private:
    void openStore();
    bool tryOpenStore(VLDatabase& db, QString& failure);
    PCContextPtr makeContext();
    QList<PCMediaFilePtr> fetch(const VLPredicate& predicate, const QList<VLSortDescriptor>& sortDesc,
                                int fetchLimit, int fetchOffset);
    // The first record matching, in the context.
    PCDBFilePtr findFirst(const PCContextPtr& context, const VLPredicate& predicate);
    static MetadataReader metadataReader();

    const QString m_storeFile;
    const quint64 m_coordinator;
    std::atomic<bool> m_open = false;
    QString m_storeError;
    mutable std::mutex m_mutex; // the main context, the registry of contexts, open and close
    PCContextPtr m_mainContext;
    std::vector<std::weak_ptr<PCManagedObjectContext>> m_contexts;
    int m_didSaveObserver = 0;
};
