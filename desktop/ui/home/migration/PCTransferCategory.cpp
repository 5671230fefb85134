#include "PCTransferCategory.h"

#include "OBLLocalization.h"

#include <array>

namespace {

const std::array<PCTransferCategory, 8> categories{{
    {PCTransferCategory::Contacts, "Transfer_Contacts", "", "Transfer_Contacts", "Number_Contacts_Found", "",
     "Number_Contact_Found", "", "No_Contact_Found", "No contact found"},
    {PCTransferCategory::Calendar, "DEVICE_CALENDAR", "", "Transfer_Calendar", "Number_Events_Found", "",
     "Number_Event_Found", "", "No_Event_Found", "No event found"},
    {PCTransferCategory::Messages, "Transfer_Messages", "", "Transfer_Messages", "Number_Messages_Found", "",
     "Number_Message_Found", "", "NO_Message_Found", "No message found"},
    {PCTransferCategory::Playlists, "iTunes_playlists", "", "Transfer_Playlists",
     "Number_Playlists_Found", "%d playlists found", "Number_Playlist_Found", "%d playlist found",
     "No_Playlist_Found", "No playlist found"},
    {PCTransferCategory::CameraRoll, "Transfer_Photos", "Photos", "Transfer_Camera_roll", "Number_Photos_Found",
     "%d photos found", "Number_Photo_Found", "%d photo found", "No_Photo_Found", "No photo found"},
    {PCTransferCategory::Wallpaper, "Transfer_Wallpaper", "", "Transfer_Wallpaper", "Number_Wallpaper_Found",
     "%d wallpaper found", "Number_Wallpaper_Found", "%d wallpaper found", "NO_Wallpaper_Found",
     "No wallpaper found"},
    {PCTransferCategory::Bookmarks, "BOOKMARKS", "", "Transfer_Bookmarks", "Number_Bookmarks_Found", "",
     "Number_Bookmark_Found", "", "No_Bookmarks_Found", "No bookmark found"},
    {PCTransferCategory::Applications, "Apps", "", "Transfer_Applists", "Number_applications_Found",
     "%d applications found", "Number_application_Found", "%d application found", "No_application_Found",
     "No application found"},
}};

QString text(const char* key, const char* defaultText)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromUtf8(defaultText));
}

} // namespace

const PCTransferCategory* PCTransferCategory::ofType(int type)
{
    for (const PCTransferCategory& category : categories) {
        if (category.type == type)
            return &category;
    }
    return nullptr;
}

int PCTransferCategory::typeOfKind(int kind)
{
    switch (kind) {
    case 1:
    case 2:
    case 9:
        return Contacts;
    case 3:
        return Calendar;
    case 4:
        return Messages;
    case 5:
        return Playlists;
    case 6:
        return CameraRoll;
    case 7:
        return Wallpaper;
    case 8:
        return Bookmarks;
    case 10:
        return Applications;
    case 11:
        // A kind of its own that no migration row stands for.
        return 15;
    default:
        return 0;
    }
}

QString PCTransferCategory::label() const
{
    return text(labelKey, labelDefault);
}

QString PCTransferCategory::countText(int n) const
{
    if (n <= 0)
        return text(noneKey, noneDefault);
    QString found = n >= 2 ? text(pluralKey, pluralDefault) : text(singularKey, singularDefault);
    found.replace(QLatin1String("%d"), QString::number(n));
    return found;
}
