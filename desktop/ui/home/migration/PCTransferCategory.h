#pragma once
// The content categories of an iPhone migration, one row each: the phone's
// migration row type (7 to 14), its label, the suffix of its per-phone
// check-box default, its count texts, and which of the engine's kinds report
// on it.
#include <QString>

struct PCTransferCategory
{
    enum Type : int {
        Contacts = 7,
        Calendar = 8,
        Messages = 9,
        Playlists = 10,
        CameraRoll = 11,
        Wallpaper = 12,
        Bookmarks = 13,
        Applications = 14,
    };

    int type = 0;
    const char* labelKey = "";
    const char* labelDefault = "";
    const char* defaultsSuffix = "";
    // Count texts: two or more, exactly one, none; each with its default
    // text ("" for none).
    const char* pluralKey = "";
    const char* pluralDefault = "";
    const char* singularKey = "";
    const char* singularDefault = "";
    const char* noneKey = "";
    const char* noneDefault = "";

    // The row of a type; null for a type outside 7 to 14.
    static const PCTransferCategory* ofType(int type);
    // The row type an engine kind reports on (contact groups, contacts and
    // the call log share the contacts row); 0 for none.
    static int typeOfKind(int kind);

    QString label() const;
    // The text for n items found (n <= 0: none).
    QString countText(int n) const;
};
