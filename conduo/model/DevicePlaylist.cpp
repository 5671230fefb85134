#include "DevicePlaylist.h"

QString DevicePlaylist::description() const
{
    return QStringLiteral("DevicePlaylist \"%1\": %2 musics {%3}, version %4")
        .arg(describe(playlistName()), QString::number(musics().size()), describeList(musics()),
             describe(deviceLastModifiedDate()));
}
