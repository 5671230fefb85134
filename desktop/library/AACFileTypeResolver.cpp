#include "AACFileTypeResolver.h"

#include "AACFile.h"

#include <cstring>
#include <mutex>

namespace TagLib {

File* AACFileTypeResolver::createFile(FileName fileName, bool, AudioProperties::ReadStyle) const
{
    if (!takes(fileName))
        return nullptr;
    return new AAC::File(fileName); // TagLib's FileRef takes ownership
}

bool AACFileTypeResolver::takes(const char* fileName)
{
    const char* dot = fileName ? std::strrchr(fileName, '.') : nullptr;
    return dot && strcasecmp(dot + 1, "aac") == 0;
}

void AACFileTypeResolver::registerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const AACFileTypeResolver resolver;
        FileRef::addFileTypeResolver(&resolver);
    });
}

} // namespace TagLib
