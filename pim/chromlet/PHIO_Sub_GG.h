#pragma once
// Chromlet's phone side: Foxlet's, under Chrome's name in the log.
#include "PHIO_Sub_FF.h"

class PHIO_Sub_GG : public PHIO_Sub_FF
{
public:
    // None without a phone IO.
    static std::unique_ptr<PHIO_Sub_GG> initWithDC(IQXDeivceIO* phoneIO)
    {
        if (!phoneIO)
            return nullptr;
        std::unique_ptr<PHIO_Sub_GG> io(new PHIO_Sub_GG);
        io->m_DC = phoneIO;
        return io;
    }

private:
    PHIO_Sub_GG() : PHIO_Sub_FF("GG") {}
};
