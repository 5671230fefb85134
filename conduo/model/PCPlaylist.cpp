#include "PCPlaylist.h"

QString PCPlaylist::description() const
{
    return QStringLiteral("PCPlaylist \"%1\": %2 musics {%3}, %4 deviceMusics {%5}, last synced at %6, last "
                          "modifed at %7, device side version %8")
        .arg(describe(playlistName()), QString::number(musics().size()), describeList(musics()),
             QString::number(deviceMusics().size()), describeList(deviceMusics()), describe(lastSyncedDate()),
             describe(hostLastModifiedDate()), describe(deviceLastModifiedDate()));
}
