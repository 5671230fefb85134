#pragma once
// Taking folders out of the library: every record of the media under the
// folders' categories goes, with its playlist or album memberships, events
// and thumbnails, and then the category rows. Files on disk stay. Work is
// saved in batches of 1,000 items, so a cancelled removal leaves the library
// consistent up to its last batch.
#include "QVOBLTask.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class PCUpdateMedia;
class PCMediaFile;

class PCOpRemoveFolder : public QVOBLTask
{
public:
    explicit PCOpRemoveFolder(const QStringList& folders);
    ~PCOpRemoveFolder() override;

    const QStringList& directorys() const { return m_directorys; }

    void removeStarted();
    void removeFinished();
    // The bar shows current / total under "Removing_Media".
    void notifyImportProgress(quint64 current, quint64 total, const QString& info);

    // Deletes the thumbnails of the media IDs on a thread of its own.
    static void removeMediaThumbnails(const QStringList& mediaIDs);
    // Joins the thumbnail threads (quit, tests).
    static void joinThumbnailThreads();

    unsigned percent() const { return m_percent; }
    void setPercent(unsigned value) { m_percent = value; }
    unsigned notifyCount() const { return m_notifyCount; }
    void setNotifyCount(unsigned value) { m_notifyCount = value; }
    const QList<std::shared_ptr<PCUpdateMedia>>& removedMediaArray() const { return m_removedMediaArray; }
    void setRemovedMediaArray(const QList<std::shared_ptr<PCUpdateMedia>>& list) { m_removedMediaArray = list; }

protected:
    static constexpr qsizetype batchSize = 1000;
    // The points per report of a run over that many folders.
    void preparePercent(qsizetype folderCount);
    // The item count at which a category reports: a fifth of its items.
    static qsizetype reportStep(qsizetype itemCount);
    // Reports when count is a multiple of step; logFormat takes the value.
    void countedItem(qsizetype count, qsizetype step, const char* logFormat);
    static QList<QList<std::shared_ptr<PCMediaFile>>> splitIntoBatches(const QList<std::shared_ptr<PCMediaFile>>& items,
                                                                       const std::function<bool()>& cancelled);

    QStringList m_directorys;
    unsigned m_percent = 0;
    unsigned m_notifyCount = 0;
    QList<std::shared_ptr<PCUpdateMedia>> m_removedMediaArray;
    std::shared_ptr<QVBaseProcBarViewController> m_bar;
};

class PCOpRemoveMusicFolder : public PCOpRemoveFolder
{
public:
    using PCOpRemoveFolder::PCOpRemoveFolder;

    bool removeMusicDirectoryAry(const QStringList& folders);
    bool removeMusicDirectory(const QString& folder);
    static void removeMusicFromLibrary(const QList<std::shared_ptr<PCUpdateMedia>>& removed);

    const QStringList& removedMediaIDArray() const { return m_removedMediaIDArray; }
    void setRemovedMediaIDArray(const QStringList& list) { m_removedMediaIDArray = list; }
    const QStringList& musicPlaylistsArray() const { return m_musicPlaylistsArray; }
    void setMusicPlaylistsArray(const QStringList& list) { m_musicPlaylistsArray = list; }
    const QHash<QString, QStringList>& musicPlaylistsDict() const { return m_musicPlaylistsDict; }
    void setMusicPlaylistsDict(const QHash<QString, QStringList>& dict) { m_musicPlaylistsDict = dict; }

protected:
    void main() override;

private:
    void removeBatch(const QList<std::shared_ptr<PCMediaFile>>& batch, qsizetype step, qsizetype& count);

    QStringList m_removedMediaIDArray;
    QHash<QString, QStringList> m_musicPlaylistsDict;
    QStringList m_musicPlaylistsArray;
};

class PCOpRemoveGalleryFolder : public PCOpRemoveFolder
{
public:
    using PCOpRemoveFolder::PCOpRemoveFolder;

    bool removeGalleryDirectoryAry(const QStringList& folders);
    bool removeGalleryDirectory(const QString& folder);
    static void removeGalleryFromLibrary(const QList<std::shared_ptr<PCUpdateMedia>>& removed);

    const QStringList& removedMediaIDsForThumbnails() const { return m_removedMediaIDsForThumbnails; }
    void setRemovedMediaIDsForThumbnails(const QStringList& list) { m_removedMediaIDsForThumbnails = list; }

protected:
    void main() override;

private:
    void removeBatch(const QList<std::shared_ptr<PCMediaFile>>& batch, qsizetype step, qsizetype& count);

    QStringList m_removedMediaIDsForThumbnails;
};
