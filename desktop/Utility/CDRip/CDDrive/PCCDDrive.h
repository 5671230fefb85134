#pragma once
// One open CD drive: its full table of contents as sessions and tracks, its
// catalogue and recording codes, its speed, and raw audio sector reads.
// A drive object belongs to the thread that made it.
#include "PCCDSectorRange.h"
#include "PCCDSessionDescriptor.h"
#include "PCCDTrackDescriptor.h"

#include <QList>
#include <QString>

#include <memory>

class PCCDDriveBackend;

class PCCDDrive
{
public:
    explicit PCCDDrive(const QString& deviceName);
    ~PCCDDrive();
    PCCDDrive(const PCCDDrive&) = delete;
    PCCDDrive& operator=(const PCCDDrive&) = delete;

    QString deviceName() const { return m_deviceName; }
    QString description() const;

    void openDevice();
    void closeDevice();
    bool deviceOpen() const { return m_open; }
    bool readDevice();
    bool readTOC();

    QString readMCN();
    QString readISRC(uint32_t track);
    uint16_t speed();
    void setSpeed(uint16_t speed);

    uint32_t cacheSize() const { return m_cacheSize; }
    void setCacheSize(uint32_t bytes) { m_cacheSize = bytes; }
    uint32_t cacheSectorSize() const { return m_cacheSize / 2352 + 1; }

    uint32_t firstSession() const { return m_firstSession; }
    uint32_t lastSession() const { return m_lastSession; }
    const PCCDSessionDescriptor* sessionNumber(uint32_t number) const;
    const PCCDTrackDescriptor* trackNumber(uint32_t number) const;
    uint32_t firstTrackForSession(uint32_t session) const;
    uint32_t lastTrackForSession(uint32_t session) const;
    uint32_t leadOutForSession(uint32_t session) const;
    uint32_t firstSectorForSession(uint32_t session) const;
    uint32_t lastSectorForSession(uint32_t session) const;
    uint32_t firstSectorForTrack(uint32_t track) const;
    uint32_t lastSectorForTrack(uint32_t track) const;
    uint32_t sessionContainingSector(uint32_t sector) const;
    uint32_t sessionContainingSectorRange(const PCCDSectorRange& range) const;
    int countOfTracks() const { return int(m_tracks.size()); }
    int countOfSessions() const { return int(m_sessions.size()); }
    const PCCDTrackDescriptor& objectInTracksAtIndex(int index) const { return m_tracks.at(index); }
    const PCCDSessionDescriptor& objectInSessionsAtIndex(int index) const { return m_sessions.at(index); }

    // Each answers the number of whole sectors read into the buffer, which
    // holds at least count × the family's bytes per sector.
    uint32_t readAudio(void* buffer, const PCCDSectorRange& range);
    uint32_t readAudio(void* buffer, uint32_t startSector, uint32_t sectorCount);
    uint32_t readQSubchannel(void* buffer, const PCCDSectorRange& range);
    uint32_t readErrorFlags(void* buffer, const PCCDSectorRange& range);
    uint32_t readAudioAndQSubchannel(void* buffer, const PCCDSectorRange& range);
    uint32_t readAudioAndErrorFlags(void* buffer, const PCCDSectorRange& range);
    uint32_t readAudioAndErrorFlagsWithQSubchannel(void* buffer, const PCCDSectorRange& range);
    uint32_t readCD(void* buffer, uint32_t sectorAreas, uint32_t startSector, uint32_t sectorCount);

    void clearCache(const PCCDSectorRange& range);

    static void logMessage(const QString& message);

private:
    PCCDSessionDescriptor* session(uint32_t number);

    QString m_deviceName;
    std::unique_ptr<PCCDDriveBackend> m_backend;
    bool m_open = false;
    uint32_t m_cacheSize = 2097152;
    uint32_t m_firstSession = 0;
    uint32_t m_lastSession = 0;
    QList<PCCDSessionDescriptor> m_sessions;
    QList<PCCDTrackDescriptor> m_tracks;
};
