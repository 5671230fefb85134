// The browser's bookmarks: one row per bookmark or bookmark folder ("folder"
// 1), with the folder that holds it in "parent" and the maker browser's
// change marks and sync slots.
#include "ProviderDefinition.h"

namespace zuza::content::detail {

const ProviderDefinition& browserProviderDefinition()
{
    static const ProviderDefinition provider{
        "zuza.browser",
        {
            "CREATE TABLE IF NOT EXISTS bookmarks (_id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, url TEXT, "
            "folder INTEGER DEFAULT 0, parent INTEGER, created INTEGER, modified INTEGER, "
            "version INTEGER DEFAULT 1, dirty INTEGER DEFAULT 0, "
            "sync1 TEXT, sync2 TEXT, sync3 TEXT, sync4 TEXT, sync5 TEXT)",
        },
        {
            {{"bookmarks"}, "bookmarks", "bookmarks", {"bookmarks"}, {}, {}},
            {{"bookmarks", "#"}, "bookmarks", "bookmarks", {"bookmarks"}, {"_id"}, {}},
        },
        "browser",
    };
    return provider;
}

} // namespace zuza::content::detail
