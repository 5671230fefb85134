#pragma once
// AAC at a constant bit rate in an MPEG-4 audio file, by libavcodec's "aac"
// encoder and the "ipod" muxer. Every step of making and writing the output
// is checked; a failed encode removes its partial file.
#include "PCEncoder.h"

class PCCoreAudioEncoder : public PCEncoder
{
public:
    bool encodeFile(const QString& source, const QString& destination, int bitrate) override;
};
