#pragma once
// One changed library item in a change record: its media ID and kind (0
// music, 3 gallery).
#include <QString>

#include <memory>

class PCUpdateMedia
{
public:
    PCUpdateMedia(QString mediaID, qint64 mediaType) : m_mediaID(std::move(mediaID)), m_mediaType(mediaType) {}

    const QString& mediaID() const { return m_mediaID; }
    void setMediaID(QString value) { m_mediaID = std::move(value); }
    qint64 mediaType() const { return m_mediaType; }
    void setMediaType(qint64 value) { m_mediaType = value; }

private:
    QString m_mediaID;
    qint64 m_mediaType = 0;
};

using PCUpdateMediaPtr = std::shared_ptr<PCUpdateMedia>;
