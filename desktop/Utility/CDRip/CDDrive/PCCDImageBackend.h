#pragma once
// A disc held as an image: its full table of contents as a drive answers
// READ TOC format 2, and a file of raw 2352-byte audio sectors from LBA 0.
// Images are registered under a device name; drive objects made with this
// backend open them by that name.
#include "PCCDDriveBackend.h"

#include <QByteArray>
#include <QMap>

#include <functional>
#include <memory>

class PCCDImageBackend : public PCCDDriveBackend
{
public:
    struct Image
    {
        QByteArray toc; // up to 2048 bytes
        QString sectorFile;
        QString mcn;
        QMap<uint32_t, QString> isrc;
        // Told of every sector read request (start, count), on the reading thread.
        std::function<void(uint32_t, uint32_t)> onRead;
    };

    static void addImage(const QString& deviceName, const Image& image);
    static void removeImage(const QString& deviceName);
    // Makes every new drive object read images instead of drives.
    static void install();
    static void uninstall();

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
    std::shared_ptr<const Image> m_image;
    uint16_t m_speed = 0;
};
