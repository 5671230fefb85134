#pragma once
// Hands names ending in ".aac" (any letter case) to the AAC file type, before
// TagLib's own extension table; every other name is left to TagLib.
#include <taglib/fileref.h>

namespace TagLib {

class AACFileTypeResolver : public FileRef::FileTypeResolver
{
public:
    File* createFile(FileName fileName, bool readAudioProperties,
                     AudioProperties::ReadStyle audioPropertiesStyle) const override;

    // Adds one resolver to TagLib's list, once per process; call before the
    // first file is opened through a FileRef.
    static void registerOnce();

    // True for the names this resolver takes.
    static bool takes(const char* fileName);
};

} // namespace TagLib
