#pragma once
// A song's information as identification or editing gives it, with the
// values before editing.
#include <QByteArray>
#include <QString>

#include <optional>

struct PCMusicInfo
{
    QString musicUUID;
    QString musicPath;
    QString musicName;
    QString musicAlbum;
    QString musicArtist;
    QString musicGenre;
    QString musicTrackNumber;
    // The year (four digits) identification gave; not shown or edited, and
    // written with the other tags when there is one.
    QString musicYear;
    QByteArray musicAlbumThumbNail;

    // The values the row was made with, before editing or recognition.
    QString musicOriginalName;
    QString musicOriginalAlbum;
    QString musicOriginalArtist;
    QString musicOriginalGenre;
    QString musicOriginalTrackNumber;
    QString musicOriginalYear;

    QString oldMusicName;
    QString oldMusicAlbum;
    QString oldMusicArtist;
    QString oldMusicGenre;
    QString oldMusicTrackNumber;
    QByteArray oldMusicAlbumThumbNail;

    // None while the song has no identification result; otherwise the item
    // chosen in the "match" column: 0 keeps the current tags, 1 takes the
    // best match.
    std::optional<int> musicMatch;
};
