#pragma once
// A photo or video item of the gallery pages; a burst or a highlight-video
// group stands for all its files and carries the identity (ID, path, date)
// of the member it shows.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class PCGalleryContent;
using PCGalleryContentPtr = std::shared_ptr<PCGalleryContent>;
using PCGalleryContentList = QList<PCGalleryContentPtr>;

class PCGalleryContent
{
public:
    static constexpr int TypePhoto = 1;
    static constexpr int TypeVideo = 2;

    const QImage& galleryThumbnail() const { return m_galleryThumbnail; }
    void setGalleryThumbnail(QImage value) { m_galleryThumbnail = std::move(value); }
    const QString& gallaryID() const { return m_gallaryID; }
    void setGallaryID(QString value) { m_gallaryID = std::move(value); }
    const QString& galleryPath() const { return m_galleryPath; }
    void setGalleryPath(QString value) { m_galleryPath = std::move(value); }
    const QString& galleryName() const { return m_galleryName; }
    void setGalleryName(QString value) { m_galleryName = std::move(value); }
    // Seconds since 1970.
    double galleryDate() const { return m_galleryDate; }
    void setGalleryDate(double value) { m_galleryDate = value; }
    qint64 galleryRating() const { return m_galleryRating; }
    void setGalleryRating(qint64 value) { m_galleryRating = value; }
    qint64 galleryType() const { return m_galleryType; }
    void setGalleryType(qint64 value) { m_galleryType = value; }
    // The media IDs of every file the item stands for; one for a plain photo.
    const QStringList& contentUUIDsAry() const { return m_contentUUIDsAry; }
    void setContentUUIDsAry(QStringList value) { m_contentUUIDsAry = std::move(value); }
    int galleryMapStatus() const { return m_galleryMapStatus; }
    void setGalleryMapStatus(int value) { m_galleryMapStatus = value; }

    // Bursts: a group exactly when burstFiles is set; its members are plain
    // copies.
    bool isCover() const { return m_isCover; }
    void setIsCover(bool value) { m_isCover = value; }
    const std::optional<PCGalleryContentList>& burstFiles() const { return m_burstFiles; }
    void setBurstFiles(std::optional<PCGalleryContentList> value) { m_burstFiles = std::move(value); }
    qint64 burstCoverIndex() const { return m_burstCoverIndex; }
    void setBurstCoverIndex(qint64 value) { m_burstCoverIndex = value; }
    const QString& burstName() const { return m_burstName; }
    void setBurstName(QString value) { m_burstName = std::move(value); }
    int burstType() const { return m_burstType; }
    void setBurstType(int value) { m_burstType = value; }

    // Highlight videos: a group exactly when quovaFiles is set.
    bool isShot() const { return m_isShot; }
    void setIsShot(bool value) { m_isShot = value; }
    const std::optional<PCGalleryContentList>& quovaFiles() const { return m_quovaFiles; }
    void setQuovaFiles(std::optional<PCGalleryContentList> value) { m_quovaFiles = std::move(value); }
    qint64 quovaShotIndex() const { return m_quovaShotIndex; }
    void setQuovaShotIndex(qint64 value) { m_quovaShotIndex = value; }
    const QString& quovaName() const { return m_quovaName; }
    void setQuovaName(QString value) { m_quovaName = std::move(value); }

    // The summary counting's working mark; never copied.
    bool isDiscarded() const { return m_isDiscarded; }
    void setIsDiscarded(bool value) { m_isDiscarded = value; }

    // No media ID.
    bool isEmpty() const { return m_gallaryID.isEmpty(); }
    // Same media ID; an item without one equals nothing.
    bool isEqual(const PCGalleryContent& other) const;
    QString description() const;
    // The date in the locale's long form, without the time.
    QString contentDate() const;

    // Reloads the item from the library record of its ID (its date, name,
    // path and status; the thumbnail when asked); without a record nothing
    // changes.
    void refreshGallery(bool withThumbnail);
    // A burst of one member left becomes that member.
    void checkBurstFile();
    // Removes a member; the stored index keeps naming the shown member (the
    // first one when the shown member itself went) and a group of one left
    // becomes that member.
    void removeBurstShotAtIndex(qint64 index);
    void removeNewQuovaShotAtIndex(qint64 index);

    // The item's description as the gallery pages hand it on: "PC_Media_ID"
    // and "PC_Media_Path"; a burst or highlight-video group carries its mark
    // as the ID and its members' descriptions.
    QVariantMap infoForGallery() const;

    // A plain copy: member lists, indexes and the burst type stay behind.
    PCGalleryContentPtr copy() const;
    void copyTo(PCGalleryContent& other) const;
    // The member at the index becomes the shown one; an index past the
    // members changes nothing.
    void setCover(qint64 index);
    void setShot(qint64 index);
    // Same group name and same folder, ignoring case; an item without the
    // name matches nothing.
    bool isSameBurst(const PCGalleryContent& other) const;
    bool isSameQuova(const PCGalleryContent& other) const;
    // Makes this item a new-form highlight-video group of itself and the
    // other file, the still first and shown.
    void groupNewQuova(const PCGalleryContentPtr& other);
    // Whether the file is a highlight video with at least one frame.
    bool isValidQuovaVideo() const;
    static bool isValidQuovaVideo(const QString& path);

    // -2 no ID or path, or the file unreadable; -1 no usable phone; 0 no
    // matching phone file; 1 matched (the localDevice row kept in step).
    int getMediaFileStatus(const QString& mediaID, const QString& mediaPath) const;

private:
    QImage m_galleryThumbnail;
    QString m_gallaryID;
    QString m_galleryPath;
    QString m_galleryName;
    double m_galleryDate = 0;
    qint64 m_galleryRating = 0;
    qint64 m_galleryType = 0;
    QStringList m_contentUUIDsAry;
    int m_galleryMapStatus = 0;
    bool m_isCover = false;
    std::optional<PCGalleryContentList> m_burstFiles;
    qint64 m_burstCoverIndex = 0;
    QString m_burstName;
    int m_burstType = 0;
    bool m_isShot = false;
    std::optional<PCGalleryContentList> m_quovaFiles;
    qint64 m_quovaShotIndex = 0;
    QString m_quovaName;
    bool m_isDiscarded = false;
};
