#pragma once
// A song of the music pages and an entry of the player's list.
#include <QString>

#include <memory>

class PCMusicContent
{
public:
    const QString& musicUUID() const { return m_musicUUID; }
    void setMusicUUID(QString value) { m_musicUUID = std::move(value); }
    const QString& musicPath() const { return m_musicPath; }
    void setMusicPath(QString value) { m_musicPath = std::move(value); }
    const QString& musicName() const { return m_musicName; }
    void setMusicName(QString value) { m_musicName = std::move(value); }
    // Milliseconds.
    qint64 musicDuration() const { return m_musicDuration; }
    void setMusicDuration(qint64 value) { m_musicDuration = value; }
    qint64 musicTrackNumber() const { return m_musicTrackNumber; }
    void setMusicTrackNumber(qint64 value) { m_musicTrackNumber = value; }
    qint64 musicSize() const { return m_musicSize; }
    void setMusicSize(qint64 value) { m_musicSize = value; }
    int musicMapStatus() const { return m_musicMapStatus; }
    void setMusicMapStatus(int value) { m_musicMapStatus = value; }

    // The on-phone status of a song by its media ID and path, keeping its
    // localDevice row in step, as the library's status of a song.
    int currentMusicMapStatus(const QString& mediaID, const QString& mediaPath) const;

private:
    QString m_musicUUID;
    QString m_musicPath;
    QString m_musicName;
    qint64 m_musicDuration = 0;
    qint64 m_musicTrackNumber = 0;
    qint64 m_musicSize = 0;
    int m_musicMapStatus = 0;
};

using PCMusicContentPtr = std::shared_ptr<PCMusicContent>;
