#pragma once
// The library scan: brings the media store and the media database up to date
// with a list of library folders. It creates the categories of new folders,
// drops the records of vanished files, re-reads changed ones, imports new
// ones in groups of five, brings in the iTunes library and playlists when the
// user asked for them, and at the end posts what changed. It runs on a worker
// thread of a task queue; its progress shows on a common bar whose Stop
// cancels it.
#include "PCManagedObjectContext.h"
#include "PCMediaFile.h"
#include "QVOBLTask.h"
#include "QVProcBarDelegate.h"
#include "VLPredicate.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class PCImportResult;
class PCLibraryFolder;
class PCPlaylistNode;
class PCProCon;

using PCLibraryFolderPtr = std::shared_ptr<PCLibraryFolder>;
using PCLibraryFolderList = QList<PCLibraryFolderPtr>;

class PCMediaTask : public QVOBLTask, public QVProcBarDelegate
{
public:
    // The fixed categories a scan files records under.
    static inline const QString defaultCategoryID = QStringLiteral("5DF05449-EED7-40D0-803D-53BA55E2B584");
    static inline const QString deviceGalleryCategoryID = QStringLiteral("B5EDDA04-36C5-44D3-8C99-928GA54292A");
    static inline const QString deviceMusicCategoryID = QStringLiteral("CGH8DA03-36C5-46D3-8U77-C3FCD40E780E");
    static inline const QString iTunesCategoryID = QStringLiteral("A476BDB3-AC30-4F56-B2AB-C3FCD40E780E");
    // The key of the box that names the files a scan could not read.
    static inline const QString notReadMessageKey = QStringLiteral("LIBRARY_NOT_READ");

    // Task types.
    enum : qint64 { TaskUnknown = 0, TaskImport = 1, TaskRefresh = 2 };

    // The database versions of the upgrade pass.
    static constexpr qint32 thumbnailFixedVersion = 20006000;
    static constexpr qint32 albumsRebuiltVersion = 20300000;

    explicit PCMediaTask(const PCLibraryFolderList& folders, qint32 opType = TaskTypeNone);
    ~PCMediaTask() override;

    // --- the task ---------------------------------------------------------
    qint64 taskType() const { return m_taskType; }
    const QString& taskName() const { return m_taskName; }
    const PCLibraryFolderList& foldersArray() const { return m_foldersArray; }
    void setFoldersArray(const PCLibraryFolderList& folders) { m_foldersArray = folders; }
    bool isMonitorTask() const { return m_isMonitorTask; }

    virtual void runMediaTask(const PCLibraryFolderList& folders);
    void taskStarted();
    // Main thread, at the end of the run: the notifications of its end.
    void taskFinished(const std::shared_ptr<PCImportResult>& result);
    // The task's thread, at the end of the run: the folder monitors stopped
    // at its start are restarted (after an import) and resumed.
    void restartMonitors();
    // The box that names the files the scan could not read (none: no box).
    static void showNotReadFiles(const QStringList& paths);
    // Main thread: posts the change notifications of the result.
    void refreshUI(const std::shared_ptr<PCImportResult>& result);

    // YES pauses, NO resumes (counted).
    void interrupt(bool pause) override;
    // The pause point; YES also drops the cached collections.
    void checkInterrupt(bool refreshCollections);

    // The common bar's Stop: cancels the task and waits for its end (never
    // called on the task's own thread).
    void stopProgress(const QVProcBarPtr& bar) override;
    void stopProgress();

    // --- progress -----------------------------------------------------------
    void startProgressBar();
    void notifyImportProgress(quint64 position, const QString& info);
    void finishProgressBar();
    void calculateFileCount(const PCLibraryFolderList& folders, qint64 categoryMask);

    // --- the import pass ----------------------------------------------------
    void addMediaCategory(const PCLibraryFolderList& folders, const PCContextPtr& threadContext);
    void processLibraryFolders(qint64 folderTypes, const PCLibraryFolderList& libraryFolders,
                               const PCContextPtr& threadContext);
    void processFile(qint64 folderTypes, const PCLibraryFolderPtr& libraryFolder,
                     const PCLibraryFolderList& libraryFolders, const PCContextPtr& threadContext, qint64& existed,
                     qint64& inserted);
    // mediaID: the ID a new record gets (the one the group read ahead under);
    // empty makes a new one.
    PCMediaFilePtr addFoundMedia(const QString& path, const PCContextPtr& threadContext,
                                 const PCLibraryFolderPtr& libraryFolder, const QString& mediaClass,
                                 bool addToPhotoAlbum, qint64& existed, qint64& inserted,
                                 const QString& mediaID = QString());
    void postMediaFileAdded(const PCMediaFilePtr& mediaFile, const PCLibraryFolderPtr& libraryFolder);
    // The files added since the last call go into the pending result, their
    // items made together (see m_addedMedia).
    void takeAddedMedia();
    bool isInSystemSpecicalFolder(const QString& path, qint64 folderTypes);
    static QString userLibraryFolder();
    std::optional<QList<PCMediaFilePtr>> queryMediaFile(const PCContextPtr& threadContext, const QString& filePath);

    // --- saving -------------------------------------------------------------
    void saveData(const PCContextPtr& threadContext);
    void saveData(const PCContextPtr& threadContext, const PCLibraryFolderList& libraryFolders);
    void saveDataWithCommit(const PCContextPtr& threadContext, const PCLibraryFolderList& libraryFolders);
    void saveDataRefreshUI();

    // --- the check pass -----------------------------------------------------
    void prepareMediaFiles(const PCLibraryFolderList& folders, qint64 folderTypes);
    void prepareMediaFiles(const std::optional<VLPredicate>& predicate);
    void checkMediaCategory(const PCLibraryFolderList& folders, const PCContextPtr& threadContext);
    void checkLibraryFolder(const PCLibraryFolderPtr& folder, const PCContextPtr& threadContext);
    // The folder's records, handed over a page at a time (nextPage fills the
    // list and answers false once none is left), against its files on disk.
    // Every record is one the index holds.
    void checkMediaFiles(const std::function<bool(QList<PCMediaFilePtr>&)>& nextPage,
                         const PCLibraryFolderPtr& libraryFolder);
    void checkiTunesForFolder(const PCLibraryFolderPtr& folder);
    void removeMediaFromDatabase(const PCContextPtr& threadContext, const PCMediaFilePtr& mediaFile,
                                 const PCLibraryFolderPtr& libraryFolder, qint64 mediaType);
    quint64 countOfCheckMediaCategory(const PCLibraryFolderList& folders);
    quint64 countOfCheckLibraryFolder(const PCLibraryFolderPtr& folder);
    QList<PCMediaFilePtr> fetchAllMediaFiles(const std::optional<VLPredicate>& predicate);
    // Album and playlist memberships whose media ID names no record (left by
    // a run that ended between the database commit and the store save).
    void removeDanglingMemberships(const QSet<QByteArray>& knownMediaIDs);

    // --- the upgrade pass ---------------------------------------------------
    bool checkDatabaseUpgrade();
    void databaseUpgrade(const PCContextPtr& threadContext);
    bool fixThumbnail(const PCContextPtr& threadContext);
    void updateMediaThumbnail(const QString& mediaID, const QString& mediaPath);
    bool removeAllPhotoAlbums();
    bool fillAlbumIDforPhotoAlbumIDs();

    // --- the iTunes import (PCMediaTaskiTunes.cpp) --------------------------
    void importiTunesMusicLibrary(const PCContextPtr& threadContext, const PCLibraryFolderList& libraryFolders);
    void importiTunesPlayLists(const PCContextPtr& threadContext, const PCLibraryFolderList& libraryFolders);
    void performImport(const QList<PCPlaylistNode>& playlistNodes, const QVariantMap& iTunesDictionary,
                       const PCContextPtr& threadContext, const PCLibraryFolderPtr& libraryFolder);
    void addPlaylist(const QString& playlistName, const QVariantMap& playlistItem,
                     const QList<PCPlaylistNode>& playlistNodes, const QVariantMap& tracks,
                     qint64& index, qint64 totalCount, const PCContextPtr& threadContext,
                     const PCLibraryFolderPtr& libraryFolder);
    QString getNewPlaylistName(const QString& playlistName, const QString& stringFormat, qint64 index);
    QSet<QString> musicsInDBPlaylist(const QString& playlistID);
    void checkPlaylist(const QString& playlistID, qint64 conflictOperation, const QSet<QString>& musicsIniTunesPlaylist);
    void collectInfomation(const PCMediaFilePtr& mediaFile, const QVariantMap& track);
    std::optional<QByteArray> getImageData(const QString& filePath);

    // --- not invoked by the application -------------------------------------
    void postNotification(const QVariantMap& info);
    void waitEventOperation();

    // --- accessors ----------------------------------------------------------
    QList<PCMediaFilePtr> mediaArray() const;
    // Hands the folders' gathered records whose picture is still to be made
    // (-1) to the movie-thumbnail queue.
    void queueLeftThumbnails(const PCLibraryFolderList& folders);
    // What the scan keeps of a stored record while it runs: enough to tell
    // a known file from a new one. The records themselves are read from the
    // store a page at a time, so that a scan's memory does not grow with
    // the library. Its texts are kept in UTF-8: half the bytes of QString's
    // for the paths and IDs the library makes.
    struct IndexedFile
    {
        QByteArray mediaID;
        bool softDeleted = false;
        // The folder check that found the file unchanged (0: none), in
        // place of a set of its own beside the index.
        quint32 unchangedInCheck = 0;
    };
    // Path key (PCMediaFile::pathKey, in UTF-8) to the record's entry.
    const QHash<QByteArray, IndexedFile>& mediaFilesDict() const { return m_mediaFilesDict; }
    static QByteArray indexKey(const QString& path) { return keptText(PCMediaFile::pathKey(path)); }
    // The UTF-8 of a text, without spare room.
    static QByteArray keptText(const QString& text);
    const QString& theCurrentFile() const { return m_theCurrentFile; }
    void setTheCurrentFile(const QString& path) { m_theCurrentFile = path; }
    std::shared_ptr<PCImportResult> importResult() const { return m_importResult; }
    std::shared_ptr<PCImportResult> tempImportResult() const { return m_tempImportResult; }
    bool delayProgressBar() const { return m_delayProgressBar; }
    void setDelayProgressBar(bool value) { m_delayProgressBar = value; }
    const QString& iPhotoThumbpath() const { return m_iPhotoThumbpath; }
    void setIPhotoThumbpath(const QString& path) { m_iPhotoThumbpath = path; }

    quint64 theCurrentCount() const { return m_theCurrentCount; }
    quint64 theResultCount() const { return m_theResultCount; }
    quint64 theImportCount() const { return m_theImportCount; }
    quint64 theImportMusicCount() const { return m_theImportMusicCount; }
    quint64 refreshCount() const { return m_refreshCount; }
    quint64 theFixThumbnailCount() const { return m_theFixThumbnailCount; }
    void setTheResultCount(quint64 count) { m_theResultCount = count; }
    void setTheImportCount(quint64 count) { m_theImportCount = count; }

    // Test hooks. Called after a group's database commit, before the store
    // is saved.
    static void setAfterGroupCommitHook(std::function<void()> hook);

protected:
    void main() override;
    void setTaskType(qint64 type) { m_taskType = type; }
    void setTaskName(const QString& name) { m_taskName = name; }
    // One step of the progress: the position before the step is shown.
    void advanceProgress(const QString& info);
    void eventEnded();

    qint64 m_taskType = TaskUnknown;
    QString m_taskName = QStringLiteral("MediaTask:UnknownTask");
    PCLibraryFolderList m_foldersArray;

private:
    void saveStore(bool logFailure);
    void clearCollections();
    // The media database's transaction, remembered so that a pause can
    // commit it and open it again.
    void beginTransaction();
    void commitTransaction();
    std::shared_ptr<PCMediaTask> selfPtr();

    std::unique_ptr<PCProCon> m_interruptCounter;
    bool m_isMonitorTask = false;
    mutable std::mutex m_procBarSync;
    mutable std::mutex m_mediaArrayLock;
    QList<PCMediaFilePtr> m_mediaArray;
    QStringList m_needRemoveEvent;
    QList<PCMediaFilePtr> m_needRemoveUUID;
    std::shared_ptr<PCImportResult> m_tempImportResult;
    std::shared_ptr<PCImportResult> m_importResult;
    // The IDs and kinds of the files added and not yet in m_tempImportResult.
    // A result item made for each file as it was added lay among the scan's
    // short-lived records and reads, and once those were freed the items
    // (one every few hundred bytes) kept their pages of the scan's heap
    // resident; made together when the result is handed on, they lie side
    // by side.
    QList<std::pair<QString, qint64>> m_addedMedia;
    // The media ID the entry keeps.
    QByteArray indexMediaFile(const PCMediaFilePtr& record, const QString& path);
    // Every stored record the predicate matches with a key up to upToKey,
    // a page at a time; false when cancelled on the way.
    bool forEachStoredPage(const VLPredicate& predicate, qint64 upToKey,
                           const std::function<void(const QList<PCMediaFilePtr>&)>& page);
    // The pages of the records of a category that the index knew when the
    // check began.
    std::function<bool(QList<PCMediaFilePtr>&)> storedPages(const VLPredicate& predicate);

    QHash<QByteArray, IndexedFile> m_mediaFilesDict;
    // The largest record key when the index was made: the check's pages end
    // there, whatever the scan adds.
    qint64 m_indexUpToKey = 0;
    quint32 m_lastCheck = 0;
    bool m_hasMediaIndex = false;
    bool m_transactionOpen = false;
    // Path key to the media ID the group's read-ahead used: the record gets
    // the same ID, so the thumbnail read with it is the record's.
    QHash<QString, QString> m_readAheadMediaIDs;
    QString m_theCurrentFile;
    QString m_iPhotoThumbpath;
    bool m_bShouldUpdatePlaylistModifyDate = false;

    quint64 m_theCurrentCount = 0;
    quint64 m_theResultCount = 0;
    float m_theProgressCount = 0;
    quint64 m_theImportCount = 0;
    quint64 m_theImportMusicCount = 0;
    quint64 m_theCheckCount = 0;
    quint64 m_refreshCount = 100;
    quint64 m_theFixThumbnailCount = 0;
    QList<PCMediaFilePtr> m_tmpMediaFiles;
    bool m_delayProgressBar = false;

    std::mutex m_conditionEvent;
    std::condition_variable m_eventCondition;
    bool m_isEventEnded = false;
    QList<int> m_eventObservers;
};

// Imports the folders the user has just added (operation type 3).
class PCImportMediaTask : public PCMediaTask
{
public:
    explicit PCImportMediaTask(const PCLibraryFolderList& folders);
};

// Re-scans the whole library (operation type 6, a monitor task).
class PCRefreshMediaTask : public PCMediaTask
{
public:
    explicit PCRefreshMediaTask(const PCLibraryFolderList& folders);
};
