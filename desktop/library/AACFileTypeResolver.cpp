#include "AACFileTypeResolver.h"

#include "AACFile.h"

#include <cstring>
#include <mutex>

namespace TagLib {

File* AACFileTypeResolver::createFile(FileName fileName, bool, AudioProperties::ReadStyle) const
{
    const char* name = fileName;
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot || strcasecmp(dot + 1, "aac") != 0)
        return nullptr;
    return new AAC::File(fileName); // TagLib's FileRef takes ownership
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
