// Chrome's "Bookmarks" JSON file as Chrome, another program or a damaged
// disk may have left it: Chromlet reads its folder through the Chrome
// stand-in's read script, which reads the file (and may add the folder).
#include "BookmarkFuzzHome.h"
#include "ChromeStandIn.h"
#include "PCIO_Sub_GG.h"

#include <QFile>
#include <QSettings>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const BookmarkFuzzHome home;
    static const bool installed = [] {
        QDir().mkpath(home.path(QStringLiteral("chrome/Default")));
        QSettings().setValue(QLatin1String(ChromeStandIn::profileSettingKey), home.path(QStringLiteral("chrome/Default")));
        ChromeStandIn::install();
        return true;
    }();
    (void)installed;
    {
        QFile file(home.path(QStringLiteral("chrome/Default/Bookmarks")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    PCIO_Sub_GG chrome(nullptr);
    chrome.f_GetEditList();
    return 0;
}
