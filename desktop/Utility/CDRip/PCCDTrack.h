#pragma once
// One audio track of a disc in the source list and the import queue: the
// texts music recognition fills in and the encoders write as tags.
#include <QImage>
#include <QString>
#include <QVariant>

#include <cstdint>

class PCCDTrack
{
public:
    QString _title() const { return m_title; }
    QString _artist() const { return m_artist; }
    QString _date() const { return m_date; }
    QString _genre() const { return m_genre; }
    QString _album() const { return m_album; }
    QVariant _trackNumber() const { return m_trackNumber; }
    QImage _trackAlbumart() const { return m_trackAlbumart; }
    QImage _trackImage() const { return m_trackImage; }
    void set_title(const QString& value) { m_title = value; }
    void set_artist(const QString& value) { m_artist = value; }
    void set_date(const QString& value) { m_date = value; }
    void set_genre(const QString& value) { m_genre = value; }
    void set_album(const QString& value) { m_album = value; }
    void set_trackNumber(const QVariant& value) { m_trackNumber = value; }
    void set_trackAlbumart(const QImage& value) { m_trackAlbumart = value; }
    void set_trackImage(const QImage& value) { m_trackImage = value; }
    // The status pictures are resources named "icon_cdrip…": the name says
    // which one the track shows.
    QString trackImageName() const { return m_trackImageName; }
    void setTrackImageNamed(const QString& name)
    {
        m_trackImageName = name;
        m_trackImage = QImage(QStringLiteral(":/images/%1.png").arg(name));
    }

    uint32_t number() const { return m_number; }
    uint32_t firstSector() const { return m_firstSector; }
    uint32_t lastSector() const { return m_lastSector; }
    void setNumber(uint32_t value) { m_number = value; }
    void setFirstSector(uint32_t value) { m_firstSector = value; }
    void setLastSector(uint32_t value) { m_lastSector = value; }

    uint32_t minute() const { return (m_lastSector - m_firstSector + 1) / 4500; }
    uint32_t second() const { return (m_lastSector - m_firstSector + 1) / 75 % 60; }
    QString length() const { return QString::asprintf("%i:%02i", int(minute()), int(second())); }

    // Everything but the status icon.
    PCCDTrack copy() const;

private:
    QString m_title;
    QString m_artist;
    QString m_date;
    QString m_genre;
    QString m_album;
    QVariant m_trackNumber;
    QImage m_trackAlbumart;
    QImage m_trackImage;
    QString m_trackImageName;
    uint32_t m_number = 0;
    uint32_t m_firstSector = 0;
    uint32_t m_lastSector = 0;
};
