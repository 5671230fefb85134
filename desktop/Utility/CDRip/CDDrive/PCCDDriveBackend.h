#pragma once
// The CD requests a drive object makes: the full table of contents, the
// catalogue and recording codes, the speed and raw CD-DA sector reads. On a
// real drive they are MMC commands (PCCDSgioBackend); an image of a disc
// stands in for one where no drive is (PCCDImageBackend).
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class PCCDDriveBackend
{
public:
    // Sector areas of a read, and their bytes per sector.
    enum SectorArea : uint32_t {
        userData = 0x10, // 2352
        errorFlags = 0x02, // 294, C2 error pointers
        qSubchannel = 0x04, // 16
    };
    static uint32_t bytesPerSector(uint32_t sectorAreas);

    virtual ~PCCDDriveBackend();

    // False with errno set when the device cannot be opened.
    virtual bool open(const QString& deviceName) = 0;
    // 0, or the errno of a refused close; the device counts as closed anyway.
    virtual int close() = 0;
    // Format 2 (full TOC with session entries), addresses as blocks, into a
    // buffer of `length` bytes.
    virtual bool readFullTOC(uint8_t* buffer, uint32_t length) = 0;
    virtual bool readMCN(QString& mcn) = 0;
    virtual bool readISRC(uint32_t track, QString& isrc) = 0;
    virtual bool speed(uint16_t& kilobytesPerSecond) = 0;
    virtual bool setSpeed(uint16_t kilobytesPerSecond) = 0;
    // CD-DA sectors with the given areas, each sector's areas in the order
    // user data, error flags, Q sub-channel; the bytes read, or -1.
    virtual int64_t readCD(uint32_t startSector, uint32_t sectorCount, uint32_t sectorAreas, uint8_t* buffer,
                           uint64_t length) = 0;

    // What every drive object is made with: the MMC backend unless replaced.
    using Factory = std::function<std::unique_ptr<PCCDDriveBackend>()>;
    static void setFactory(Factory factory);
    static std::unique_ptr<PCCDDriveBackend> make();
};
