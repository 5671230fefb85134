#pragma once
#include <QString>

#include <cstdint>

struct PCCDTrackDescriptor
{
    uint32_t session = 0;
    uint32_t number = 0;
    uint32_t firstSector = 0; // LBA
    uint32_t channels = 0;
    bool preEmphasis = false;
    bool copyPermitted = false;
    bool dataTrack = false;

    QString description() const
    {
        return QString::asprintf("{\n\tSession: %u\n\tTrack: %u\n\tFirst Sector: %i\n}", session, number,
                                 int(firstSector));
    }
};
