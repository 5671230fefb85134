#include "QVMusicUniversalDataSource.h"

#include "OBLLocalization.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMusicPlayerControl.h"
#include "PCMusicPlaylist.h"
#include "PCMusicPlaylistIDs.h"
#include "VLPredicate.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

// Partial lists are published when the position reaches the threshold and is
// a multiple of it; the threshold then doubles (about log2(n) publications).
constexpr int kQueryFirstPublication = 8;
constexpr int kQueryAlbumPosters = 1;
constexpr int kQueryGenrePosters = 4;
// A playlist's scan of posters ends once it holds more than this many.
constexpr int kQueryPlaylistPosterLimit = 3;

QByteArray queryNow()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8();
}

VLPredicate queryLibrary(const VLPredicate& predicate)
{
    return PCCoreDataMgr::getMediaFileCoumpoundPredicate(predicate);
}

VLPredicate queryIsSong()
{
    return VLPredicate::equal(QStringLiteral("mediaClass"), QVMusicUniversalDataSource::musicTrackClass);
}

VLPredicate queryWithThumbnail()
{
    return VLPredicate::equal(QStringLiteral("mediaThumbnail"), 1);
}

bool queryFilterApplies(QVMusicQueryParameter* parameter, bool hasHandler)
{
    return parameter && hasHandler && !parameter->searchFilter().isEmpty();
}

} // namespace

QVMusicUniversalDataSource::~QVMusicUniversalDataSource()
{
    clearAllContents();
}

namespace {

// Unicode's simple case folding of the Latin-1 characters, as Qt folds
// them: A-Z and the accented capitals (not the multiplication sign) to
// their small letters, the micro sign to the Greek small mu.
constexpr std::array<char16_t, 256> kLatin1Folded = [] {
    std::array<char16_t, 256> folded{};
    for (int c = 0; c < 256; ++c) {
        const bool capital = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        folded[size_t(c)] = c == 0xB5 ? char16_t(0x3BC) : char16_t(capital ? c + 0x20 : c);
    }
    return folded;
}();

} // namespace

bool QVMusicUniversalDataSource::caseInsensitiveLess(const QString& a, const QString& b)
{
    // Lists of thousands of songs are sorted by this, and most names are,
    // or start with, Latin-1: its case is folded here by a table instead of
    // Qt's lookup per character. From the first other character on, Qt's
    // folding compares the rest; the prefix before it is equal either way,
    // so the order is Qt's.
    const qsizetype common = std::min(a.size(), b.size());
    const auto* left = reinterpret_cast<const char16_t*>(a.constData());
    const auto* right = reinterpret_cast<const char16_t*>(b.constData());
    qsizetype at = 0;
    for (; at < common; ++at) {
        const char16_t l = left[at];
        const char16_t r = right[at];
        if (l == r)
            continue;
        if ((l | r) >= 0x100)
            break;
        const char16_t foldedLeft = kLatin1Folded[l];
        const char16_t foldedRight = kLatin1Folded[r];
        if (foldedLeft != foldedRight)
            return foldedLeft < foldedRight;
    }
    // A pair of surrogates folds as one character: Qt's compare starts at
    // the high half.
    if (at < common && at > 0 && QChar::isHighSurrogate(left[at - 1]))
        --at;
    const int folded = at == common ? int(a.size() > b.size()) - int(a.size() < b.size())
                                    : QStringView(a).mid(at).compare(QStringView(b).mid(at), Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

bool QVMusicUniversalDataSource::matchesFilter(const QString& text, const QString& filter)
{
    return filter.isEmpty() || text.contains(filter, Qt::CaseInsensitive);
}

bool QVMusicUniversalDataSource::stopped(QVMusicQueryParameter* parameter) const
{
    return m_cancel.load() || (parameter && parameter->queryCanceled());
}

QVMusicGroupList QVMusicUniversalDataSource::queryArtist(QVMusicQueryParameter* parameter,
                                                         const GroupUpdateBlock& resultUpdateBlock)
{
    const std::scoped_lock lock(m_lock);
    m_cancel.store(false);
    return _queryArtist(parameter, resultUpdateBlock);
}

QVMusicGroupList QVMusicUniversalDataSource::queryAlbum(QVMusicQueryParameter* parameter,
                                                        const GroupUpdateBlock& resultUpdateBlock)
{
    const std::scoped_lock lock(m_lock);
    m_cancel.store(false);
    return _queryAlbum(parameter, resultUpdateBlock);
}

QVMusicGroupList QVMusicUniversalDataSource::queryGenre(QVMusicQueryParameter* parameter,
                                                        const GroupUpdateBlock& resultUpdateBlock)
{
    const std::scoped_lock lock(m_lock);
    m_cancel.store(false);
    return _queryGenre(parameter, resultUpdateBlock);
}

QVMusicGroupList QVMusicUniversalDataSource::queryPlaylist(QVMusicQueryParameter* parameter,
                                                           const GroupUpdateBlock& resultUpdateBlock)
{
    const std::scoped_lock lock(m_lock);
    m_cancel.store(false);
    return _queryPlaylist(parameter, resultUpdateBlock);
}

PCMusicContentList QVMusicUniversalDataSource::queryMusic(QVMusicQueryParameter* parameter,
                                                          const MusicUpdateBlock& resultUpdateBlock)
{
    const std::scoped_lock lock(m_lock);
    m_cancel.store(false);
    return _queryMusic(parameter, resultUpdateBlock);
}

QVMusicGroupList QVMusicUniversalDataSource::_queryArtist(QVMusicQueryParameter* parameter,
                                                          const GroupUpdateBlock& resultUpdateBlock)
{
    return buildNamedGroups(NameGroup::Artist, parameter, resultUpdateBlock);
}

QVMusicGroupList QVMusicUniversalDataSource::_queryAlbum(QVMusicQueryParameter* parameter,
                                                         const GroupUpdateBlock& resultUpdateBlock)
{
    return buildNamedGroups(NameGroup::Album, parameter, resultUpdateBlock);
}

QVMusicGroupList QVMusicUniversalDataSource::_queryGenre(QVMusicQueryParameter* parameter,
                                                         const GroupUpdateBlock& resultUpdateBlock)
{
    return buildNamedGroups(NameGroup::Genre, parameter, resultUpdateBlock);
}

QVMusicGroupList QVMusicUniversalDataSource::buildNamedGroups(NameGroup kind, QVMusicQueryParameter* parameter,
                                                              const GroupUpdateBlock& resultUpdateBlock)
{
    const std::scoped_lock lock(m_lock);
    std::optional<QVMusicGroupList>* cache = nullptr;
    QString key;
    const char* logName = "";
    int groupType = 0;
    switch (kind) {
    case NameGroup::Artist:
        cache = &m_artistAry, key = QStringLiteral("mediaArtist"), logName = "artists";
        groupType = QVMusicGroupContent::TypeArtist;
        break;
    case NameGroup::Album:
        cache = &m_albumAry, key = QStringLiteral("mediaAlbum"), logName = "album";
        groupType = QVMusicGroupContent::TypeAlbum;
        break;
    case NameGroup::Genre:
        cache = &m_genreAry, key = QStringLiteral("mediaGenre"), logName = "genres";
        groupType = QVMusicGroupContent::TypeGenre;
        break;
    }
    {
        const std::scoped_lock cacheLock(m_cacheLock);
        if (*cache)
            return **cache;
    }
    if (stopped(parameter))
        return {};

    PCLogControl::outputLog("start load %s:%s", logName, queryNow().constData());
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    // Every group's details come from two grouped reads of the store, never
    // from reads per group: a library of thousands of artists would
    // otherwise hold the lists' lock for minutes.
    const VLPredicate songs = queryLibrary(queryIsSong());
    const QString albumKey = QStringLiteral("mediaAlbum");
    const QString artistKey = QStringLiteral("mediaArtist");
    QHash<QString, PCCoreDataMgr::ValueGroup> details;
    for (PCCoreDataMgr::ValueGroup& group : store->fetchValueGroups(songs, key, albumKey, artistKey))
        details.insert(group.value, std::move(group));
    if (stopped(parameter))
        return {};
    const int posterCount = kind == NameGroup::Genre ? kQueryGenrePosters : kQueryAlbumPosters;
    const QHash<QString, QStringList> posters =
        store->fetchFirstValuesPerGroup(songs && queryWithThumbnail(), key, QStringLiteral("mediaID"), posterCount);
    QStringList names = details.keys();
    std::sort(names.begin(), names.end(), caseInsensitiveLess);

    const bool filtered = queryFilterApplies(parameter, bool(resultUpdateBlock));
    const QString filter = filtered ? parameter->searchFilter() : QString();
    QVMusicGroupList result;
    int threshold = kQueryFirstPublication;
    bool cancelled = false;
    for (int position = 0; position < names.size(); ++position) {
        if (stopped(parameter)) {
            cancelled = true;
            break;
        }
        const QString& name = names.at(position);
        if (filtered && !matchesFilter(name, filter))
            continue;
        auto group = std::make_shared<QVMusicGroupContent>();
        group->setUuid(name);
        group->setGroupType(groupType);
        switch (kind) {
        case NameGroup::Artist:
            group->setMusicArtist(name);
            break;
        case NameGroup::Album:
            group->setMusicAlbum(name);
            break;
        case NameGroup::Genre:
            group->setMusicGenre(name);
            break;
        }

        // The details; each step only while nobody cancelled.
        const PCCoreDataMgr::ValueGroup& detail = details[name];
        if (!stopped(parameter))
            group->setMusicSongCount(detail.count);
        if (!stopped(parameter)) {
            if (kind == NameGroup::Album) {
                const QString artist = detail.firstValue.value_or(QString());
                group->setMusicArtist(artist.isEmpty() ? OBLLocalization::localizedString(QStringLiteral("UnknownArtist"))
                                                       : artist);
            } else {
                group->setMusicAlbumCount(detail.distinctCount);
            }
        }
        if (!stopped(parameter))
            group->posterMediaFileUUIDS()->append(posters.value(name));
        if (stopped(parameter)) {
            cancelled = true;
            break;
        }

        result.append(group);
        if (position >= threshold && position % threshold == 0) {
            if (resultUpdateBlock)
                resultUpdateBlock(result);
            if (parameter && !parameter->queryCanceled() && parameter->hasQueryObserver() && resultUpdateBlock) {
                if (kind == NameGroup::Artist)
                    PCLogControl::outputLog("QVMusicUniversalDataSource artists queryResultUpdated");
                parameter->notifyQueryResultUpdated();
            }
            threshold *= 2;
        }
    }
    // A filtered list is not the queryLibrary's list: only whole, unfiltered
    // builds are kept.
    if (!cancelled && !filtered && !result.isEmpty()) {
        const std::scoped_lock cacheLock(m_cacheLock);
        *cache = result;
    }
    PCLogControl::outputLog("end load %s:%s", logName, queryNow().constData());
    return result;
}

QVMusicGroupList QVMusicUniversalDataSource::_queryPlaylist(QVMusicQueryParameter* parameter,
                                                            const GroupUpdateBlock& resultUpdateBlock)
{
    const std::scoped_lock lock(m_lock);
    {
        const std::scoped_lock cacheLock(m_cacheLock);
        if (m_playlistAry)
            return *m_playlistAry;
    }
    if (stopped(parameter))
        return {};

    PCLogControl::outputLog("start load playlists:%s", queryNow().constData());
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    QList<PCMusicPlaylist> playlists = database->fetchMusicPlaylists();
    std::stable_sort(playlists.begin(), playlists.end(), [](const PCMusicPlaylist& a, const PCMusicPlaylist& b) {
        return caseInsensitiveLess(a.playlistName(), b.playlistName());
    });

    const bool filtered = queryFilterApplies(parameter, bool(resultUpdateBlock));
    const QString filter = filtered ? parameter->searchFilter() : QString();
    QVMusicGroupList result;
    int threshold = kQueryFirstPublication;
    bool cancelled = false;
    for (int position = 0; position < playlists.size(); ++position) {
        if (stopped(parameter)) {
            cancelled = true;
            break;
        }
        const PCMusicPlaylist& playlist = playlists.at(position);
        if (filtered && !matchesFilter(playlist.playlistName(), filter))
            continue;
        auto group = std::make_shared<QVMusicGroupContent>();
        group->setUuid(playlist.playlistID());
        group->setGroupType(QVMusicGroupContent::TypePlaylist);
        group->setMusicPlaylist(playlist.playlistName());
        group->setCreateDate(playlist.createDate());
        group->setModifyDate(playlist.modifyDate());

        QList<PCMediaFilePtr> found;
        for (const PCMusicPlaylistIDs& member : database->fetchMusicPlaylistIDsWithPlaylistID(playlist.playlistID())) {
            if (PCMediaFilePtr file = collection->getMediaFromCollection(member.musicID(), 0))
                found.append(std::move(file));
        }
        qint64 duration = 0;
        QSet<QString> albums;
        for (const PCMediaFilePtr& file : found) {
            duration += qint64(file->mediaDuration().value_or(0));
            if (file->mediaAlbum())
                albums.insert(*file->mediaAlbum());
        }
        group->setMusicSongCount(found.size());
        group->setPlaylistDuration(duration);
        group->setMusicAlbumCount(albums.size());
        for (const PCMediaFilePtr& file : found) {
            if (group->posterMediaFileUUIDS()->size() > kQueryPlaylistPosterLimit)
                break;
            if (file->mediaThumbnail().value_or(0) == 1 && file->mediaID())
                group->posterMediaFileUUIDS()->append(*file->mediaID());
        }

        result.append(group);
        if (position >= threshold && position % threshold == 0) {
            if (resultUpdateBlock)
                resultUpdateBlock(result);
            if (parameter && !parameter->queryCanceled() && parameter->hasQueryObserver() && resultUpdateBlock)
                parameter->notifyQueryResultUpdated();
            threshold *= 2;
        }
    }
    if (!cancelled && !filtered && !result.isEmpty()) {
        const std::scoped_lock cacheLock(m_cacheLock);
        m_playlistAry = result;
    }
    PCLogControl::outputLog("end load playlists:%s", queryNow().constData());
    return result;
}

PCMusicContentList QVMusicUniversalDataSource::_queryMusic(QVMusicQueryParameter* parameter,
                                                           const MusicUpdateBlock& resultUpdateBlock)
{
    const std::scoped_lock lock(m_lock);
    {
        const std::scoped_lock cacheLock(m_cacheLock);
        if (m_musicAry)
            return *m_musicAry;
    }
    if (stopped(parameter))
        return {};

    PCLogControl::outputLog("start load music:%s", queryNow().constData());
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const VLPredicate songs = queryLibrary(queryIsSong());
    const qint64 count = store->countForPredicate(songs);
    const qint64 pages = count <= musicPageSize ? 1 : (count + musicPageSize - 1) / musicPageSize;

    const bool filtered = queryFilterApplies(parameter, bool(resultUpdateBlock));
    const QString filter = filtered ? parameter->searchFilter() : QString();
    PCMusicContentList result;
    qint64 lastKey = 0;
    bool cancelled = false;
    for (qint64 page = 0; page < pages; ++page) {
        if (stopped(parameter)) {
            cancelled = true;
            break;
        }
        const QList<PCMediaFilePtr> files =
            store->fetchMediaFilesAfterKey(songs, lastKey, musicPageSize, lastKey, PCMusicContent::mediaFileKeys());
        if (stopped(parameter)) {
            cancelled = true;
            break;
        }
        PCMusicContentList pageSongs;
        pageSongs.reserve(files.size());
        for (const PCMediaFilePtr& file : files) {
            if (parameter && parameter->queryCanceled())
                break;
            if (filtered && !matchesFilter(file->mediaName().value_or(QString()), filter)
                && !matchesFilter(file->mediaAlbum().value_or(QString()), filter)
                && !matchesFilter(file->mediaArtist().value_or(QString()), filter))
                continue;
            PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
            song->generateMusicKeyword(PCMusicContent::SortSongLength);
            pageSongs.append(std::move(song));
        }
        if (stopped(parameter)) {
            cancelled = true;
            break;
        }
        // Only this page's songs: the earlier ones were marked with their page.
        initMusicPlayingImageForSongs(pageSongs);
        result.append(pageSongs);
        if (stopped(parameter)) {
            cancelled = true;
            break;
        }
        if (resultUpdateBlock)
            resultUpdateBlock(result);
        if (parameter && !parameter->queryCanceled() && parameter->hasQueryObserver() && resultUpdateBlock)
            parameter->notifyQueryResultUpdated();
    }
    if (!cancelled && !filtered) {
        const std::scoped_lock cacheLock(m_cacheLock);
        m_musicAry = result;
    }
    PCLogControl::outputLog("end load music:%s", queryNow().constData());
    return result;
}

void QVMusicUniversalDataSource::fillDataWithCVDS(QVMusicQueryParameter* cvds, QVMusicQueryParameter* tds)
{
    const std::scoped_lock lock(m_lock);
    PCLogControl::outputLog("start fillData music:%s", queryNow().constData());
    const auto goOn = [&] {
        return !m_cancel.load() && !(cvds && cvds->queryCanceled()) && !(tds && tds->queryCanceled());
    };
    const auto cached = [&](const std::optional<QVMusicGroupList>& list) {
        const std::scoped_lock cacheLock(m_cacheLock);
        return list.has_value();
    };
    if (goOn() && !cached(m_albumAry))
        _queryAlbum(cvds, {});
    if (goOn() && !cached(m_artistAry))
        _queryArtist(cvds, {});
    if (goOn() && !cached(m_playlistAry))
        _queryPlaylist(cvds, {});
    if (goOn() && !cached(m_genreAry))
        _queryGenre(cvds, {});
    bool songsCached = false;
    {
        const std::scoped_lock cacheLock(m_cacheLock);
        songsCached = m_musicAry.has_value();
    }
    if (goOn() && !songsCached)
        _queryMusic(tds, {});
    PCLogControl::outputLog("end fillData music:%s", queryNow().constData());
}

void QVMusicUniversalDataSource::clearAllContents()
{
    m_cancel.store(true);
    const std::scoped_lock lock(m_lock);
    const std::scoped_lock cacheLock(m_cacheLock);
    m_artistAry.reset();
    m_albumAry.reset();
    m_playlistAry.reset();
    m_genreAry.reset();
    m_musicAry.reset();
}

void QVMusicUniversalDataSource::clearApointedContents(unsigned)
{
    m_cancel.store(true);
    const std::scoped_lock lock(m_lock);
    const std::scoped_lock cacheLock(m_cacheLock);
    m_musicAry.reset();
}

void QVMusicUniversalDataSource::initMusicPlayingImageForSongs(const PCMusicContentList& songs)
{
    const std::shared_ptr<PCMusicContent> playing = PCMusicPlayerControl::sharedPCMusicPlayerControl()->playingMusic();
    const QString playingID = playing ? playing->musicUUID() : QString();
    for (const PCMusicContentPtr& song : songs)
        song->updateMusicPlayingImage(!playingID.isEmpty() && song->musicUUID() == playingID, false);
}

std::optional<QVMusicGroupList> QVMusicUniversalDataSource::artistAry() const
{
    const std::scoped_lock cacheLock(m_cacheLock);
    return m_artistAry;
}

std::optional<QVMusicGroupList> QVMusicUniversalDataSource::albumAry() const
{
    const std::scoped_lock cacheLock(m_cacheLock);
    return m_albumAry;
}

std::optional<QVMusicGroupList> QVMusicUniversalDataSource::playlistAry() const
{
    const std::scoped_lock cacheLock(m_cacheLock);
    return m_playlistAry;
}

std::optional<QVMusicGroupList> QVMusicUniversalDataSource::genreAry() const
{
    const std::scoped_lock cacheLock(m_cacheLock);
    return m_genreAry;
}

std::optional<PCMusicContentList> QVMusicUniversalDataSource::musicAry() const
{
    const std::scoped_lock cacheLock(m_cacheLock);
    return m_musicAry;
}
