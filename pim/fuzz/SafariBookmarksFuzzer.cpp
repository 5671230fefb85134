// Safari's Bookmarks.plist, binary or XML, as Safari, another program or a
// damaged disk may have left it: Safarlet reads its folder from it (and may
// add the folder, in the form the file was read).
#include "BookmarkFuzzHome.h"
#include "PCIO_Sub_SF.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const BookmarkFuzzHome home;
    const QString path = home.path(QStringLiteral("Bookmarks.plist"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    PCIO_Sub_SF safari(nullptr);
    safari.setMBookmarkFile(path);
    safari.f_GetEditList();
    return 0;
}
