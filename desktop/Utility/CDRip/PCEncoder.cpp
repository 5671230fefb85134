#include "PCEncoder.h"

#include "PCCoreAudioEncoder.h"
#include "PCMP3Encoder.h"

bool PCEncoder::encodeFile(const QString&, const QString&, int)
{
    return false;
}

std::unique_ptr<PCEncoder> PCEncoder::encoderNamed(const QString& className)
{
    if (className == QLatin1String("PCCoreAudioEncoder"))
        return std::make_unique<PCCoreAudioEncoder>();
    if (className == QLatin1String("PCMP3Encoder"))
        return std::make_unique<PCMP3Encoder>();
    return nullptr;
}
