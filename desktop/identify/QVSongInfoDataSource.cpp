#include "QVSongInfoDataSource.h"
#include "GracenoteItem.h"

#include "OBLLocalization.h"
#include "PCMusicInfo.h"

#include <QRegularExpression>

namespace {

void copySongInfoTags(PCMusicInfo& to, const PCMusicInfo& from)
{
    to.musicName = from.musicName;
    to.musicTrackNumber = from.musicTrackNumber;
    to.musicTrackCount = from.musicTrackCount;
    to.musicGenre = from.musicGenre;
    to.musicAlbum = from.musicAlbum;
    to.musicArtist = from.musicArtist;
    to.musicYear = from.musicYear;
}

struct TrackText
{
    int number = 0;
    int total = 0;
};

// A typed track: "2", or "2/3" (spaces allowed around the slash); a number
// below 1 or no digits is no track.
TrackText trackOf(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d+)\\s*(?:/\\s*(\\d+)\\s*)?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {text.trimmed().toInt(), 0};
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}

// The year of a catalogue's date ("2025", "2025-03-01"); empty without one.
QString yearOf(const QString& date)
{
    static const QRegularExpression leadingYear(QStringLiteral("^\\s*(\\d{4})"));
    const QRegularExpressionMatch match = leadingYear.match(date);
    return match.hasMatch() && match.captured(1).toInt() > 0 ? match.captured(1) : QString();
}

QString songInfoText(const char* key)
{
    return OBLLocalization::localizedString(QLatin1String(key));
}

} // namespace

QVSongInfoDataSource::QVSongInfoDataSource(QObject* parent)
    : QObject(parent)
{
}

QVSongInfoDataSource::~QVSongInfoDataSource() = default;

QStringList QVSongInfoDataSource::matchTitles()
{
    return {songInfoText("Music_Keepcurrent"), songInfoText("Music_Bestmatch")};
}

void QVSongInfoDataSource::setSongsArray(Songs rows)
{
    const std::scoped_lock lock(m_mutex);
    m_musicContents = std::move(rows);
    m_backupSongs.clear();
    for (const auto& row : m_musicContents) {
        if (row)
            m_backupSongs.insert(row->musicUUID, *row);
    }
}

QVSongInfoDataSource::Songs QVSongInfoDataSource::musicContents() const
{
    const std::scoped_lock lock(m_mutex);
    return m_musicContents;
}

std::shared_ptr<PCMusicInfo> QVSongInfoDataSource::rowAt(int row) const
{
    const std::scoped_lock lock(m_mutex);
    return row >= 0 && row < m_musicContents.size() ? m_musicContents.at(row) : nullptr;
}

PCMusicInfo QVSongInfoDataSource::bestMatchOf(const GracenoteItem& track)
{
    PCMusicInfo identified;
    identified.musicUUID = track.musicIdentify;
    identified.musicName = track.trackTitle;
    identified.musicTrackNumber = track.trackNumber;
    identified.musicGenre = track.trackGenre;
    identified.musicAlbum = track.albumTitle;
    identified.musicArtist = track.trackArtist;
    identified.musicYear = yearOf(track.albumYear);
    identified.musicAlbumThumbNail = track.albumThumbnail;
    identified.musicMatch = MatchBest;
    return identified;
}

bool QVSongInfoDataSource::setMatchedSong(const PCMusicInfo& identified)
{
    const std::scoped_lock lock(m_mutex);
    if (!m_backupSongs.contains(identified.musicUUID))
        return false;
    m_matchedSongs.insert(identified.musicUUID, identified);
    return true;
}

std::optional<PCMusicInfo> QVSongInfoDataSource::matchedSong(const QString& musicUUID) const
{
    const std::scoped_lock lock(m_mutex);
    const auto match = m_matchedSongs.constFind(musicUUID);
    if (match == m_matchedSongs.constEnd())
        return std::nullopt;
    return *match;
}

void QVSongInfoDataSource::setObjectValue(int row, const QString& identifier, const QString& text)
{
    const auto song = rowAt(row);
    if (!song)
        return;
    QString PCMusicInfo::*value = nullptr;
    QString PCMusicInfo::*original = nullptr;
    if (identifier == QLatin1String("title")) {
        value = &PCMusicInfo::musicName;
        original = &PCMusicInfo::musicOriginalName;
    } else if (identifier == QLatin1String("artist")) {
        value = &PCMusicInfo::musicArtist;
        original = &PCMusicInfo::musicOriginalArtist;
    } else if (identifier == QLatin1String("album")) {
        value = &PCMusicInfo::musicAlbum;
        original = &PCMusicInfo::musicOriginalAlbum;
    } else if (identifier == QLatin1String("genre")) {
        value = &PCMusicInfo::musicGenre;
        original = &PCMusicInfo::musicOriginalGenre;
    } else if (identifier == QLatin1String("track")) {
        // "2" or "2/3": the number, and the number of tracks it is one of.
        const TrackText typed = trackOf(text);
        const bool changed = typed.number >= 1
                             && (QString::number(typed.number) != song->musicOriginalTrackNumber || typed.total >= 1);
        {
            const std::scoped_lock lock(m_mutex);
            song->musicTrackNumber = typed.number < 1 ? QString() : QString::number(typed.number);
            song->musicTrackCount = typed.number >= 1 && typed.total >= 1 ? QString::number(typed.total) : QString();
        }
        if (changed && m_delegate)
            m_delegate->songInfoWantUpdate(song);
        emit rowChanged(row);
        return;
    } else if (identifier == QLatin1String("year")) {
        // A year is digits; anything else leaves the year as it was.
        const QString year = text.trimmed();
        static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
        if (!year.isEmpty() && (!digits.match(year).hasMatch() || year.toInt() < 1)) {
            emit rowChanged(row);
            return;
        }
        value = &PCMusicInfo::musicYear;
        original = &PCMusicInfo::musicOriginalYear;
    } else {
        return;
    }
    {
        const std::scoped_lock lock(m_mutex);
        (*song).*value = value == &PCMusicInfo::musicYear ? text.trimmed() : text;
    }
    if ((*song).*value != (*song).*original && m_delegate)
        m_delegate->songInfoWantUpdate(song);
    // The year's cell shows what was kept of what was typed.
    if (value == &PCMusicInfo::musicYear)
        emit rowChanged(row);
}

QList<int> QVSongInfoDataSource::applyMatches()
{
    QList<int> changed;
    {
        const std::scoped_lock lock(m_mutex);
        for (int index = 0; index < m_musicContents.size(); ++index) {
            const auto& row = m_musicContents.at(index);
            const auto match = row ? m_matchedSongs.constFind(row->musicUUID) : m_matchedSongs.constEnd();
            if (match == m_matchedSongs.constEnd())
                continue;
            copySongInfoTags(*row, *match);
            if (!match->musicAlbumThumbNail.isEmpty())
                row->musicAlbumThumbNail = match->musicAlbumThumbNail;
            row->musicMatch = MatchBest;
            changed.append(index);
        }
    }
    for (int index : changed)
        emit rowChanged(index);
    return changed;
}

QVariant QVSongInfoDataSource::objectValueForMatch(int row) const
{
    const auto song = rowAt(row);
    if (song && song->musicMatch)
        return *song->musicMatch;
    return songInfoText("Music_Keepcurrent");
}

bool QVSongInfoDataSource::setMatchValue(int row, int item)
{
    if (item != MatchKeepCurrent && item != MatchBest)
        return false;
    {
        const std::scoped_lock lock(m_mutex);
        if (row < 0 || row >= m_musicContents.size())
            return false;
        const auto& song = m_musicContents.at(row);
        if (!song || !song->musicMatch)
            return false;
        const QHash<QString, PCMusicInfo>& sources = item == MatchBest ? m_matchedSongs : m_backupSongs;
        const auto source = sources.constFind(song->musicUUID);
        song->musicMatch = item;
        if (source != sources.constEnd())
            copySongInfoTags(*song, *source);
    }
    if (m_delegate) {
        const auto song = rowAt(row);
        if (item == MatchBest)
            m_delegate->songInfoWantUpdate(song);
        else
            m_delegate->songInfoWantRemoveFromUpdateArray(song);
    }
    emit rowChanged(row);
    return true;
}
