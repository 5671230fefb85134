// The browser's bookmarks: one row per bookmark or bookmark folder ("folder"
// 1), with the folder that holds it in "parent" and the maker browser's
// change marks and sync slots. Row 1 is the browser's root folder
// "Bookmarks" (parent 0), as on a phone: the desktop takes folder 1 for the
// root, so no bookmark of the user's may ever get that number. A row added
// without a folder (the plain bookmark form carries none) lands in the
// root, as the phone's browser provider files it: a bookmark of no folder
// is in no list the phone's browser shows.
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
            // A browser database made before it kept a root may hold a bookmark
            // in row 1: it moves to a new row (whatever pointed at row 1 then
            // lies in the root, where the desktop meant it), so nothing is lost.
            "INSERT INTO bookmarks (title, url, folder, parent, created, modified, version, dirty, "
            "sync1, sync2, sync3, sync4, sync5) "
            "SELECT title, url, folder, parent, created, modified, version, dirty, sync1, sync2, sync3, sync4, sync5 "
            "FROM bookmarks WHERE _id = 1 AND NOT (folder = 1 AND IFNULL(parent, 0) = 0)",
            "DELETE FROM bookmarks WHERE _id = 1 AND NOT (folder = 1 AND IFNULL(parent, 0) = 0)",
            "INSERT OR IGNORE INTO bookmarks (_id, title, folder, parent) VALUES (1, 'Bookmarks', 1, 0)",
            "CREATE TRIGGER IF NOT EXISTS bookmarks_into_root AFTER INSERT ON bookmarks "
            "WHEN NEW.parent IS NULL AND NEW._id <> 1 BEGIN "
            "UPDATE bookmarks SET parent = 1 WHERE _id = NEW._id; END",
            // Rows an older database took in without a folder join the root too.
            "UPDATE bookmarks SET parent = 1 WHERE parent IS NULL AND _id <> 1",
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
