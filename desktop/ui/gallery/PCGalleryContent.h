#pragma once
// A photo or video item of the gallery pages; a burst or a highlight group
// stands for all its files.
#include <QString>
#include <QStringList>

#include <memory>

class PCGalleryContent
{
public:
    const QString& gallaryID() const { return m_gallaryID; }
    void setGallaryID(QString value) { m_gallaryID = std::move(value); }
    const QString& galleryPath() const { return m_galleryPath; }
    void setGalleryPath(QString value) { m_galleryPath = std::move(value); }
    // The media IDs of every file the item stands for; one for a plain photo.
    const QStringList& contentUUIDsAry() const { return m_contentUUIDsAry; }
    void setContentUUIDsAry(QStringList value) { m_contentUUIDsAry = std::move(value); }
    // Member paths of a highlight group or a burst; empty otherwise.
    const QStringList& quovaFiles() const { return m_quovaFiles; }
    void setQuovaFiles(QStringList value) { m_quovaFiles = std::move(value); }
    const QStringList& burstFiles() const { return m_burstFiles; }
    void setBurstFiles(QStringList value) { m_burstFiles = std::move(value); }
    int galleryMapStatus() const { return m_galleryMapStatus; }
    void setGalleryMapStatus(int value) { m_galleryMapStatus = value; }

    // -2 no ID or path, or the file unreadable; -1 no usable phone; 0 no
    // matching phone file; 1 matched (the localDevice row kept in step).
    int getMediaFileStatus(const QString& mediaID, const QString& mediaPath) const;

private:
    QString m_gallaryID;
    QString m_galleryPath;
    QStringList m_contentUUIDsAry;
    QStringList m_quovaFiles;
    QStringList m_burstFiles;
    int m_galleryMapStatus = 0;
};

using PCGalleryContentPtr = std::shared_ptr<PCGalleryContent>;
