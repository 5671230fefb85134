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
    // The number of tracks the song is one of, when the user typed one
    // ("2/3"); empty, the file keeps the total it has.
    QString musicTrackCount;
    // The year (digits) the file or identification gave, or the user typed;
    // written with the other tags when it changed.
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
