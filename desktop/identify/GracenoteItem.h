#pragma once
// One recognised track with its album, as a recognition result gives it.
// Texts the result lacks stay empty (or take the fallback the reader gives).
#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct GracenoteItem
{
    QString musicIdentify;     // the media ID of the song it belongs to
    QString musicPath;         // the file that was identified
    QString albumArtist;
    QString albumTitle;
    QString albumYear;
    QString albumGenre;
    QByteArray albumThumbnail; // cover image data; empty when none was found
    QString trackNumber;       // the number read as a decimal integer, as text
    QString trackPath;
    QString trackIdentify;
    QString trackTitle;
    QString trackArtist;
    QString trackGenre;
    qint64 trackDuration = 0;
};
