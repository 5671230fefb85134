#pragma once
// Converts the first chapter of an AAC or lossless MP4 song into a WAV file
// in the song's own bit depth, or onto standard output for "-".
#include <QString>

#include <cstdint>

class AACConvert
{
public:
    // 0 on success, 1 on failure (its message on standard error).
    // outputBits other than 0 writes that depth instead of the song's own.
    static int convertAAC(const QString& sourcePath, const QString& outPath, uint32_t outputBits = 0);
};
