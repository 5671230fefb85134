#pragma once
// The audio disc as the application sees it: the tracks of its first
// session, its extent, catalogue number and length in seconds.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>

class PCCompactDisc
{
public:
    explicit PCCompactDisc(const QString& deviceName) : m_deviceName(deviceName) {}

    // Reads the disc; false when its table of contents cannot be read.
    bool parseDevice();

    QString deviceName() const { return m_deviceName; }
    QString MCN() const { return m_MCN; }
    uint32_t firstSector() const { return m_firstSector; }
    uint32_t lastSector() const { return m_lastSector; }
    uint32_t leadOut() const { return m_leadOut; }
    uint32_t length() const { return m_length; }

    // Records with "number", "firstSector", "lastSector", "channels",
    // "preEmphasis", "allowsDigitalCopy" and "dataTrack".
    const QList<QVariantMap>& tracks() const { return m_tracks; }
    int countOfTracks() const { return int(m_tracks.size()); }
    const QVariantMap& objectInTracksAtIndex(int index) const { return m_tracks.at(index); }
    uint32_t firstSectorForTrack(int index) const;
    uint32_t lastSectorForTrack(int index) const;
    uint32_t channelsForTrack(int index) const;
    bool trackHasPreEmphasis(int index) const;
    bool trackAllowsDigitalCopy(int index) const;
    bool trackContainsData(int index) const;

    // Whole seconds of `sectors` plus the two-second pregap.
    static uint32_t lengthOfSectors(uint64_t sectors);

private:
    QString m_deviceName;
    QString m_MCN;
    uint32_t m_firstSector = 0;
    uint32_t m_lastSector = 0;
    uint32_t m_leadOut = 0;
    uint32_t m_length = 0;
    QList<QVariantMap> m_tracks;
};
