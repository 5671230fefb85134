#pragma once
// What the music benchmarks share: a temporary home for the library, the
// generated words that name songs, albums, artists and genres, and the
// song records written straight into the media store through the store's
// writer, saved in batches of 10,000 as an import saves them; no files.
// Names mix case and accents, so that the case-insensitive orders differ
// from the byte orders.
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <iterator>

namespace musicbench {

// Songs written per transaction while filling the store.
constexpr int kFillBatch = 10'000;
inline const QString kSongClass = QStringLiteral("object.item.audioItem.musicTrack");

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The library's home (and every XDG folder) is this folder.
inline void useHome(const QString& folder)
{
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, folder.toUtf8());
}

// A word of a few syllables from a number; some words upper or lower case
// throughout, some with accents.
inline QString word(int number, int salt)
{
    static const char16_t* const syllables[] = {u"ka", u"lo", u"mi", u"ra", u"tu", u"ve", u"zo", u"bé", u"nä",
                                                u"si", u"do", u"rø", u"gu", u"fe", u"ha", u"ni", u"pa", u"ël"};
    constexpr int count = int(std::size(syllables));
    quint32 state = quint32(number) * 2654435761u + quint32(salt) * 40503u;
    QString out;
    const int length = 2 + int(state % 3);
    for (int i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        out += QString::fromUtf16(syllables[(state >> 16) % count]);
    }
    switch ((number + salt) % 5) {
    case 0:
        return out.toUpper();
    case 1:
        return out;
    default:
        out[0] = out[0].toUpper();
        return out;
    }
}

// Where a generated song belongs; the album's number picks its cover and
// release year.
struct SongPlace
{
    QString album;
    QString artist;
    QString genre;
    int track = 1;
    int albumNumber = 0;
};

// The media ID of song number i.
inline QString songID(int i)
{
    return QStringLiteral("5DF05449-EED7-40D0-803D-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// Writes the songs numbered first .. first + count - 1, each placed by
// place(i), saving every kFillBatch songs and at the end.
inline void writeSongs(int first, int count, const std::function<SongPlace(int)>& place)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QDateTime imported = QDateTime::fromSecsSinceEpoch(1'650'000'000, Qt::UTC);
    for (int i = first; i < first + count; ++i) {
        const SongPlace at = place(i);
        const QString name = word(i, 6) + u' ' + word(i, 7);
        PCMediaFields fields;
        fields.mediaID = songID(i);
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaName = name;
        fields.mediaPath = QStringLiteral("/home/bench/Music/%1/%2/%3 %4.mp3")
                               .arg(at.artist, at.album)
                               .arg(at.track, 2, 10, QLatin1Char('0'))
                               .arg(name);
        fields.mediaClass = kSongClass;
        fields.mediaSize = 3'000'000 + (i * 7919) % 5'000'000;
        fields.mediaAlbum = at.album;
        fields.mediaArtist = at.artist;
        fields.mediaDuration = 90'000.0 + (i * 104729) % 300'000;
        fields.mediaGenre = at.genre;
        fields.mediaTrackNumber = at.track;
        fields.mediaBitrate = 320;
        fields.mediaType = 1;
        fields.mediaThumbnail = at.albumNumber % 3 == 0 ? 1 : 0;
        fields.mediaPlayFrequency = i % 11;
        fields.mediaImportDate = imported.addSecs(i);
        fields.mediaReleaseDate = QString::number(1960 + at.albumNumber % 60);
        store->insertNewObject(fields);
        if ((i - first + 1) % kFillBatch == 0)
            store->save(nullptr, nullptr);
    }
    store->save(nullptr, nullptr);
}

} // namespace musicbench
