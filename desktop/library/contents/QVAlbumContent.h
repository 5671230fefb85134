#pragma once
// An album entry of the gallery pages: one library or phone album, or a
// group of albums shown as one. Each property is read and written whole
// under the entry's lock.
#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <mutex>

class QVAlbumContent
{
public:
    // type
    enum : int { LibraryAlbum = 0, PhoneAlbum = 2 };

    QVAlbumContent() = default;
    QVAlbumContent(const QVAlbumContent&) = delete;
    QVAlbumContent& operator=(const QVAlbumContent&) = delete;

    // The keyed archive: a version, then the map of the fields by their
    // names ("posterMediaFileUUIDS" for the poster).
    QByteArray encodeWithCoder() const;
    // Null for bytes that are no such archive or are cut short; fields whose
    // value has the wrong type stay unset.
    static std::shared_ptr<QVAlbumContent> initWithCoder(const QByteArray& archive);

    // The album-group description: every key present, empty for a field
    // without value, so that a reader never loses the later ones.
    QVariantMap infoForGalleryGroup() const;
    // Reads every album back from "allUUIDS", the first one alone
    // ("PC_Group_ID") from a description without them.
    static std::shared_ptr<QVAlbumContent> initWithDict(const QVariantMap& dict);

    int groupType() const;
    void setGroupType(int value);
    int type() const;
    void setType(int value);
    QStringList uuids() const;
    void setUuids(QStringList value);
    QString name() const;
    void setName(QString value);
    QDateTime date() const;
    void setDate(QDateTime value);
    QString dateStr() const;
    void setDateStr(QString value);
    QString posterMediaFileUUID() const;
    void setPosterMediaFileUUID(QString value);
    // The owning phone's ID, for phone albums.
    QString phoneSN() const;
    void setPhoneSN(QString value);
    quint64 itemCount() const;
    void setItemCount(quint64 value);
    QString naviTreeUUID() const;
    void setNaviTreeUUID(QString value);
    // 1 for a group of albums.
    int contentType() const;
    void setContentType(int value);

private:
    mutable std::mutex m_mutex;
    int m_groupType = 0;
    int m_type = LibraryAlbum;
    QStringList m_uuids;
    QString m_name;
    QDateTime m_date;
    QString m_dateStr;
    QString m_posterMediaFileUUID;
    QString m_phoneSN;
    quint64 m_itemCount = 0;
    QString m_naviTreeUUID;
    int m_contentType = 0;
};
