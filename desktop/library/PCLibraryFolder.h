#pragma once
// One source of media that a library scan works through: a folder on disk
// with its folder type, the category its files are stored under, the media
// files found in it, and the dates that tell whether it changed since the
// last complete scan. The kinds differ in where their files come from (a
// walk of the folder, or the iTunes library file), in how a photo's album is
// chosen and in when a folder may be skipped.
//
// Paths are kept as they are on disk; comparisons go through
// PCMediaFile::pathKey. A folder is used by one scan on its thread; only the
// album cache of the folder-as-album gallery folder is shared and locked.
#include "PCPlaylistNode.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

class PCMediaFile;
class PCLibraryFolder;
struct stat;
using PCLibraryFolderPtr = std::shared_ptr<PCLibraryFolder>;

class PCLibraryFolder
{
public:
    // Folder types.
    static constexpr qint64 folderTypeGallery = 2;
    static constexpr qint64 folderTypeMusic = 4;
    static constexpr qint64 folderTypeGalleryAndMusic = 6;
    static constexpr qint64 folderTypeDocuments = 8;
    static constexpr qint64 folderTypeiTunesLibrary = 256;
    static constexpr qint64 folderTypeiTunesPlaylists = 512;
    static constexpr qint64 folderTypesiTunes = 0x300;
    // Task types.
    static constexpr int taskTypeNone = 0;
    static constexpr int taskTypeImport = 1;
    static constexpr int taskTypeRefresh = 2;
    // Media types of the import results.
    static constexpr int mediaTypeMusic = 0;
    static constexpr int mediaTypeGallery = 3;

    // The user default that holds the iTunes library file's date at the last
    // complete scan (whole seconds).
    static const QString iTunesModifiedDateKey; // "kiTunesModifiedDate"

    // A folder of a path and type; the task type says which scan uses it.
    PCLibraryFolder(QString path, qint64 type, int taskType = taskTypeNone);
    virtual ~PCLibraryFolder();
    PCLibraryFolder(const PCLibraryFolder&) = delete;
    PCLibraryFolder& operator=(const PCLibraryFolder&) = delete;

    // Type 2: a folder-as-album gallery folder; 4: a music folder; 8: a plain
    // documents folder whose task type stays 0; null for any other type.
    static PCLibraryFolderPtr createLibraryFolder(const QString& path, qint64 type, int taskType);

    // Category, modification date, skip decision and, with walk, the files.
    virtual void prepareTask(bool walk);
    // Records the modification date; only after a scan that was not cancelled.
    virtual void finishTask();
    virtual bool shouldSkip() const;
    // Whether a stored file still belongs to the folder.
    virtual bool isFileValid(const QString& path) const;
    // Linux has no hidden flag: a leading dot in the entry's own name stands
    // for it, and on FAT volumes the hidden attribute too.
    static bool isFileInvisible(const QString& path);
    // The folder's share of the scan's progress total.
    virtual qint64 fileCount() const;

    static qint64 folderTypes(const QList<PCLibraryFolderPtr>& folders);
    static int taskTypes(const QList<PCLibraryFolderPtr>& folders);
    static void printArray(const QList<PCLibraryFolderPtr>& folders);
    QString folderTypeDiscription() const;
    // 0 for music and the iTunes library, 3 for the rest.
    int getMediaType() const;
    bool isImport() const { return m_taskType == taskTypeImport; }
    bool isRefresh() const { return m_taskType == taskTypeRefresh; }

    // Creates the folder's category row when it has none.
    void addMediaCategory();
    // The album of a photo in that folder; empty for none.
    virtual QString getAlbumID(const QString& folderPath);
    // Puts a photo or video into the album of its folder.
    void addToPhotoAlbum(const PCMediaFile& mediaFile, const QString& filePath);

    // Whether a file counts for a folder of that type: its extension (any
    // case) is a media kind that the type takes.
    static bool isMediaFileOfFolderType(const QString& path, qint64 folderType);

    // The walk: sets subPaths to the media files of the folder (or of its
    // updated sub-folders), in the order the file system lists them. Dot
    // folders are not entered, folder links are followed once, unreadable
    // folders and names that are no UTF-8 are logged and passed over.
    void subPathsForFolderPath();
    void subPathsForUpdatedFoldersInRecur(const QString& folderPath, bool inParam);
    // The entries directly in each updated folder, or directly in the given
    // folder when there are none.
    QStringList subPathsForUpdatedFolders(const QString& folderPath) const;

    // Folders whose files are never imported: the system's own and the
    // user's configuration, cache and data homes. A path is inside one when
    // it equals it or continues it at a "/".
    static QStringList systemFolders();
    static bool isInSystemFolder(const QString& path);

    const QString& folderPath() const { return m_folderPath; }
    void setFolderPath(const QString& path) { m_folderPath = path; }
    qint64 folderType() const { return m_folderType; }
    void setFolderType(qint64 type) { m_folderType = type; }
    const std::optional<QString>& categoryID() const { return m_categoryID; }
    void setCategoryID(std::optional<QString> categoryID) { m_categoryID = std::move(categoryID); }
    const QString& categoryName() const { return m_categoryName; }
    void setCategoryName(const QString& name) { m_categoryName = name; }
    qint64 categoryDate() const { return m_categoryDate; }
    void setCategoryDate(qint64 date) { m_categoryDate = date; }
    const QString& parentID() const { return m_parentID; }
    void setParentID(const QString& parentID) { m_parentID = parentID; }
    qint64 modifiedDate() const { return m_modifiedDate; }
    void setModifiedDate(qint64 date) { m_modifiedDate = date; }
    int taskType() const { return m_taskType; }
    void setTaskType(int taskType) { m_taskType = taskType; }
    const QStringList& subPaths() const { return m_subPaths; }
    void setSubPaths(const QStringList& paths) { m_subPaths = paths; }
    // A file the folder's preparation could not read (the iTunes library),
    // for the scan's list of files not read; empty when none.
    const QString& notReadFile() const { return m_notReadFile; }
    void setNotReadFile(const QString& path) { m_notReadFile = path; }
    const QStringList& updatedFolders() const { return m_updatedFolders; }
    void setUpdatedFolders(const QStringList& folders) { m_updatedFolders = folders; }
    const QStringList& subFiles() const { return m_subFiles; }
    bool addSoftDelete() const { return m_addSoftDelete; }
    void setAddSoftDelete(bool value) { m_addSoftDelete = value; }

protected:
    // The preparation steps of the walked kinds.
    void prepareCategoryID();
    void prepareFolderModifiedDate();
    void updateFolderModifiedDate();

private:
    // The FAT hidden attribute of an entry whose attributes are known, its
    // volume's type asked once per scan of the folder.
    bool isFATHidden(const QString& path, const struct stat& status) const;
    // Lists one folder into subFiles and walks its real sub-folders; links
    // to folders wait in linkedFolders.
    void walkFolder(const QString& folderPath);

    QString m_folderPath;
    qint64 m_folderType = 0;
    std::optional<QString> m_categoryID;
    QString m_categoryName;
    qint64 m_categoryDate = 0;
    QString m_parentID;
    qint64 m_modifiedDate = 0;
    int m_taskType = taskTypeNone;
    QStringList m_subPaths;
    QString m_notReadFile;
    QStringList m_updatedFolders;
    QStringList m_subFiles;
    bool m_addSoftDelete = false;
    // (device, inode) of the folders entered by the current walk.
    QSet<QPair<quint64, quint64>> m_walked;
    QStringList m_linkedFolders;
    // Device number to whether that volume is vfat.
    mutable QHash<quint64, bool> m_fatVolumes;
};

class PCMusicFolder : public PCLibraryFolder
{
public:
    PCMusicFolder(QString path, int taskType) : PCLibraryFolder(std::move(path), folderTypeMusic, taskType) {}
};

// A gallery folder whose files all go into the album of its own path.
class PCGalleryFolder : public PCLibraryFolder
{
public:
    PCGalleryFolder(QString path, int taskType) : PCLibraryFolder(std::move(path), folderTypeGallery, taskType) {}
    QString getAlbumID(const QString& folderPath) override;
    const QString& albumID() const { return m_albumID; }

private:
    QString m_albumID;
};

// A gallery folder in which every sub-folder is an album of its own, and the
// files directly in it form the album of the folder itself.
class PCGalleryFolderFolderAlbum : public PCLibraryFolder
{
public:
    PCGalleryFolderFolderAlbum(QString path, int taskType)
        : PCLibraryFolder(std::move(path), folderTypeGallery, taskType)
    {
    }
    QString getAlbumID(const QString& folderPath) override;
    // Folder path key to album ID.
    QHash<QString, QString> albumIDs() const;

private:
    mutable std::mutex m_albumLock;
    QHash<QString, QString> m_albumIDs;
};

// The iTunes library: its path is the library file, its files the tracks the
// file lists.
class PCiTunesFolder : public PCLibraryFolder
{
public:
    PCiTunesFolder(QString path, int taskType)
        : PCLibraryFolder(std::move(path), folderTypeiTunesLibrary, taskType)
    {
    }
    void prepareTask(bool walk) override;
    void finishTask() override;
    bool shouldSkip() const override;
    bool isFileValid(const QString& path) const override;
    // Path keys of the tracks.
    const QSet<QString>& subPathsSet() const { return m_subPathsSet; }
    void setSubPathsSet(const QSet<QString>& keys) { m_subPathsSet = keys; }

private:
    QSet<QString> m_subPathsSet;
    bool m_skipped = false;
};

// The iTunes playlists: the parsed library and the playlists to import from
// it (the folder's files are its playlists).
class PCiTunesPlaylistFolder : public PCLibraryFolder
{
public:
    PCiTunesPlaylistFolder(QString path, int taskType)
        : PCLibraryFolder(std::move(path), folderTypeiTunesPlaylists, taskType)
    {
    }
    void prepareTask(bool walk) override;
    void finishTask() override {}
    bool shouldSkip() const override;
    // The items of its playlists; 0 without a library or playlists.
    qint64 fileCount() const override;
    const std::optional<QVariantMap>& iTunesDictionary() const { return m_iTunesDictionary; }
    void setiTunesDictionary(std::optional<QVariantMap> library) { m_iTunesDictionary = std::move(library); }
    const std::optional<QList<PCPlaylistNode>>& playlistNodes() const { return m_playlistNodes; }
    void setPlaylistNodes(std::optional<QList<PCPlaylistNode>> nodes) { m_playlistNodes = std::move(nodes); }

private:
    std::optional<QVariantMap> m_iTunesDictionary;
    std::optional<QList<PCPlaylistNode>> m_playlistNodes;
};
