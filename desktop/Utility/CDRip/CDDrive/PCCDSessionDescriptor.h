#pragma once
#include <QString>

#include <cstdint>

struct PCCDSessionDescriptor
{
    uint32_t number = 0;
    uint32_t firstTrack = 0;
    uint32_t lastTrack = 0;
    uint32_t leadOut = 0; // LBA

    QString description() const
    {
        return QString::asprintf("{\n\tSession: %u\n\tFirst Track: %u\n\tLast Track: %u\n\tLead Out: %u\n}", number,
                                 firstTrack, lastTrack, leadOut);
    }
};
