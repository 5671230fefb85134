#pragma once
// One entry of the photo and video icon grid: a photo or video, or a burst
// or highlight-video group standing for its files, with the file whose
// picture represents it (portrait) and its date as shown. Each property is
// read and written whole under the entry's lock, so a grid may read entries
// another thread fills.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <mutex>

class PCGalleryContent;
class PCMediaFile;

class QVPVMediaContent
{
public:
    // The icon filter uses the same numbers, with 5 for all.
    enum Type : int { Photo = 0, HighlightVideoGroup = 1, BurstGroup = 2, Video = 3, SlowMotionVideo = 4 };

    QVPVMediaContent() = default;
    QVPVMediaContent(const QVPVMediaContent&) = delete;
    QVPVMediaContent& operator=(const QVPVMediaContent&) = delete;

    // An entry holding only the media IDs of a selection description: the
    // burst's members, else the highlight video's, else its own.
    static std::shared_ptr<QVPVMediaContent> initWithDic(const QVariantMap& dic);

    // The keyed archive: a version, then the map of "type", "portrait",
    // "contentUUIDsAry" and "groupUUID" (the date text stays out).
    QByteArray encodeWithCoder() const;
    // Null for bytes that are no such archive or are cut short; fields whose
    // value has the wrong type stay unset.
    static std::shared_ptr<QVPVMediaContent> initWithCoder(const QByteArray& archive);

    // The gallery item of the entry; null when none of its files is left in
    // the library or the type is unknown.
    std::shared_ptr<PCGalleryContent> galleryContent() const;
    // The gallery items of the entry's files: the item itself, or a group's
    // members (none when the group came apart).
    QList<std::shared_ptr<PCGalleryContent>> transformToGalleryContent() const;
    // The selection and drag description of galleryContent(), every member
    // carrying the group's on-phone status.
    QVariantMap infoForGallery() const;

    int type() const;
    void setType(int value);
    std::shared_ptr<PCMediaFile> portrait() const;
    void setPortrait(std::shared_ptr<PCMediaFile> value);
    QStringList contentUUIDsAry() const;
    void setContentUUIDsAry(QStringList value);
    // In place, while the entry is being filled and before anyone else sees
    // it.
    QStringList& contentUUIDsAry();
    QString groupUUID() const;
    void setGroupUUID(QString value);
    QString dateStr() const;
    void setDateStr(QString value);

private:
    QList<std::shared_ptr<PCGalleryContent>> groupedContents() const;

    mutable std::mutex m_mutex;
    int m_type = Photo;
    std::shared_ptr<PCMediaFile> m_portrait;
    QStringList m_contentUUIDsAry;
    QString m_groupUUID;
    QString m_dateStr;
};
