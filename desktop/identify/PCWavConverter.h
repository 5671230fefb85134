#pragma once
// Turns a library song into the 16-bit PCM WAV file that fingerprinting
// reads. MP3 songs are decoded by libmpg123 and cut after the given number
// of seconds; M4A songs are converted whole by the MP4 decoder library. On
// failure whatever was written stays in place: the caller owns the file.
#include <QString>

#include <cstdint>

class PCWavConverter
{
public:
    // The decoder's status codes, widened to 32 bits: the top two bits give
    // the class, the low bits carry the decoder's own code.
    enum StatusClass : uint32_t {
        StatusInfo = 0,           // success or information (00 and 01)
        StatusWarning = 2u << 30, // reported, decoding goes on
        StatusError = 3u << 30,   // reported, the conversion fails
    };
    static uint32_t statusFromDecoder(int code);
    static StatusClass statusClass(uint32_t status);

    // Start hook of the recognition context: nothing to prepare.
    static void initWAVConverter() {}

    // The first `duration` seconds, ending with the decoded block that takes
    // the count past them; a duration whose sample limit comes to 0 converts
    // the whole song. True when `dest` holds a complete WAV file.
    static bool convertMP3ToWav(const QString& source, const QString& dest, double duration);
    // The whole song, always 16 bits per sample; the duration is not used.
    static bool convertM4AToWav(const QString& source, const QString& dest, double duration);
};
