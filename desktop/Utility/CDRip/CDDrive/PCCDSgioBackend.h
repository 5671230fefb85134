#pragma once
// A drive in /dev reached through the SCSI generic interface (SG_IO) with
// MMC commands.
#include "PCCDDriveBackend.h"

class PCCDSgioBackend : public PCCDDriveBackend
{
public:
    ~PCCDSgioBackend() override;

    // Only a bare kernel name ("sr0"): anything with a separator is refused.
    bool open(const QString& deviceName) override;
    int close() override;
    bool readFullTOC(uint8_t* buffer, uint32_t length) override;
    bool readMCN(QString& mcn) override;
    bool readISRC(uint32_t track, QString& isrc) override;
    bool speed(uint16_t& kilobytesPerSecond) override;
    bool setSpeed(uint16_t kilobytesPerSecond) override;
    int64_t readCD(uint32_t startSector, uint32_t sectorCount, uint32_t sectorAreas, uint8_t* buffer,
                   uint64_t length) override;

private:
    // Bytes transferred from the device, or -1.
    int64_t command(const uint8_t* cdb, uint8_t cdbLength, uint8_t* buffer, uint32_t length);
    bool readSubchannel(uint8_t format, uint32_t track, uint8_t (&data)[24]);

    int m_fd = -1;
};
