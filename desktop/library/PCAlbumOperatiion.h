#pragma once
// Moves library photos and videos into the folder of a library album: the
// file, its album membership and its record's path go together. How name
// clashes in the album folder are treated is asked once per object.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class PCMediaDatabase;
class PCMediaFile;
class PCMediaOpProgress;
class PCPhotoAlbumIDs;
class PCUpdateMedia;

class PCAlbumOperatiion
{
public:
    // Clash treatments.
    enum : qint64 { ConflictStop = 1, ConflictMove = 2, ConflictSkip = 3, ConflictReplace = 4, ConflictBoth = 5 };

    // The clash treatment for an answer of the conflict box: Stop (2),
    // Replace (512), Keep both (256), anything else a plain move.
    PCAlbumOperatiion();
    ~PCAlbumOperatiion();
    PCAlbumOperatiion(const PCAlbumOperatiion&) = delete;
    PCAlbumOperatiion& operator=(const PCAlbumOperatiion&) = delete;

    static qint64 conflictOperationForAnswer(int answer);
    // Asks the conflict box about clashes (one names the file); the treatment.
    static qint64 askFileConflict(int conflicts, const QString& conflictName);

    qint64 fileConflictOperation() const { return m_fileConflictOperation; }
    // Also settles the question for this object.
    void setFileConflictOperation(qint64 operation)
    {
        m_fileConflictOperation = operation;
        m_isYesToAll = true;
    }
    // The task whose progress the passes report; not owned. None: no reports.
    void setMediaOpSelf(PCMediaOpProgress* task) { m_mediaOpSelf = task; }
    void setOpCount(int count) { m_opCount = count; }

    qint64 insertedItem() const { return m_insertedItem; }
    qint64 existedItem() const { return m_existedItem; }
    const QStringList& removedMediaIDArray() const { return m_removedMediaIDArray; }
    const QList<std::shared_ptr<PCUpdateMedia>>& removedMediaArray() const { return m_removedMediaArray; }
    const QStringList& totalInsertedPaths() const { return m_totalInsertedPaths; }
    const QStringList& totalExistedPaths() const { return m_totalExistedPaths; }

    // Scans the items for clashes in the folder and asks, unless asked
    // already. The picture pass does this itself; a caller that must not
    // hold a lock while the box is up calls it first.
    void prepareFileConflict(const QVariantList& galleryItems, const QString& toAlbumPath);

    // The picture pass over item descriptions ("PC_Media_ID",
    // "PC_Media_Path", bursts and highlight groups with their members).
    void addGalleryToAlbum(const QVariantList& galleryItems, const QString& fromAlbumID, const QString& toAlbumID,
                           const QString& toAlbumName, const QString& toAlbumPath, const QString& toCategoryID,
                           bool isFirstLevel = true);
    // The album-group pass over membership rows; asks nothing.
    void addGalleryToAlbum(const QList<PCPhotoAlbumIDs>& rows, const QString& fromAlbumID, const QString& toAlbumID,
                           const QString& toAlbumPath, const QString& toCategoryID);
    void addGalleryToAlbumWithPhotoID(const QString& photoID, const QString& fromAlbumID, const QString& toAlbumID,
                                      const QString& toAlbumPath, const QString& toCategoryID,
                                      QStringList& insertedPaths, QStringList& existedPaths);
    // YES when the file moved.
    bool addGalleryToAlbumWithMediaFile(const std::shared_ptr<PCMediaFile>& mediaFile, const QString& toPhotoPath,
                                        const QString& fromAlbumID, const QString& toAlbumID,
                                        const QString& toCategoryID, QStringList& insertedPaths,
                                        QList<std::shared_ptr<PCUpdateMedia>>& removedMediaArray);
    // The name, or "<base>_<n>.<extension>" with the first n from 1 that is
    // free in the folder.
    static QString getUniqueFileName(const QString& fileName, const QString& parentPath);
    void calculateItems(qint64 insertedCount, qint64 existedCount, bool isFirstLevel);

private:
    // Replace: the new file is moved aside in the album folder first, the
    // old item removed next, and the new file then takes its name.
    void replaceItem(const std::shared_ptr<PCMediaFile>& mediaFile, const std::shared_ptr<PCMediaFile>& present,
                     const QString& toPhotoPath, const QString& fromAlbumID, const QString& toAlbumID,
                     const QString& toCategoryID, QStringList& insertedPaths);
    bool moveItem(const std::shared_ptr<PCMediaFile>& mediaFile, const QString& mediaPath, const QString& toPhotoPath,
                  const QString& fromAlbumID, const QString& toAlbumID, const QString& toCategoryID,
                  QStringList& insertedPaths, QList<std::shared_ptr<PCUpdateMedia>>& removedMediaArray);

    // Taken when the mover is made: the passes run inside the caller's
    // transaction, where the shared accessor's own lock must not be taken.
    std::shared_ptr<PCMediaDatabase> m_media;
    qint64 m_fileConflictOperation = 0;
    bool m_isYesToAll = false;
    qint64 m_insertedItem = 0;
    qint64 m_existedItem = 0;
    QStringList m_removedMediaIDArray;
    QList<std::shared_ptr<PCUpdateMedia>> m_removedMediaArray;
    QStringList m_totalInsertedPaths;
    QStringList m_totalExistedPaths;
    PCMediaOpProgress* m_mediaOpSelf = nullptr;
    int m_opCount = 0;
    int m_opIndex = 0;
};
