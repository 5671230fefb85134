#pragma once
// One entry of the photo and video icon grid: a photo, or a burst or
// highlight-video group standing for its files, with the file whose picture
// represents it (portrait) and its date as shown.
#include <QString>
#include <QStringList>

#include <memory>

class PCMediaFile;

class QVPVMediaContent
{
public:
    enum Type : int { Photo = 0, HighlightVideoGroup = 1, BurstGroup = 2, Video = 3, SlowMotionVideo = 4 };

    const QString& groupUUID() const { return m_groupUUID; }
    void setGroupUUID(QString value) { m_groupUUID = std::move(value); }
    const QStringList& contentUUIDsAry() const { return m_contentUUIDsAry; }
    QStringList& contentUUIDsAry() { return m_contentUUIDsAry; }
    void setContentUUIDsAry(QStringList value) { m_contentUUIDsAry = std::move(value); }
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    const std::shared_ptr<PCMediaFile>& portrait() const { return m_portrait; }
    void setPortrait(std::shared_ptr<PCMediaFile> value) { m_portrait = std::move(value); }
    const QString& dateStr() const { return m_dateStr; }
    void setDateStr(QString value) { m_dateStr = std::move(value); }

private:
    QString m_groupUUID;
    QStringList m_contentUUIDsAry;
    int m_type = Photo;
    std::shared_ptr<PCMediaFile> m_portrait;
    QString m_dateStr;
};
