#pragma once
// Safarlet's phone side: Foxlet's, under Safari's name in the log.
#include "PHIO_Sub_FF.h"

class PHIO_Sub_SF : public PHIO_Sub_FF
{
public:
    // None without a phone IO.
    static std::unique_ptr<PHIO_Sub_SF> initWithDC(IQXDeivceIO* phoneIO)
    {
        if (!phoneIO)
            return nullptr;
        std::unique_ptr<PHIO_Sub_SF> io(new PHIO_Sub_SF);
        io->m_DC = phoneIO;
        return io;
    }

private:
    PHIO_Sub_SF() : PHIO_Sub_FF("SF") {}
};
