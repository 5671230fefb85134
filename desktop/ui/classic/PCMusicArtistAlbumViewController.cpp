#include "PCMusicArtistAlbumViewController.h"

#include "PCCoreDataMgr.h"
#include "PCMediaFile.h"
#include "VLPredicate.h"

void PCMusicArtistAlbumViewController::activate()
{
    loadSongs();
}

void PCMusicArtistAlbumViewController::deactivate()
{
    setFilterText(std::nullopt);
    PCMusicAlbumViewController::deactivate();
}

void PCMusicArtistAlbumViewController::loadSongs()
{
    const PCMusicContentPtr playing = playingSong();
    setFilterText(std::nullopt);
    setSongContent({});
    m_artistAlbumSongContents.clear();
    if (!m_groupContent)
        return;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    // The artist's name is bound as a value, never spliced into the query.
    const VLPredicate artistSongs = VLPredicate::andOf(
        {VLPredicate::equal(QStringLiteral("mediaClass"), QStringLiteral("object.item.audioItem.musicTrack")),
         VLPredicate::equal(QStringLiteral("mediaArtist"), m_groupContent->groupArtist())});
    const QList<VLSortDescriptor> byAlbum{{QStringLiteral("mediaAlbum"), true}};
    PCMusicContentList shown;
    for (const PCMediaFilePtr& file : store->fetchMediaFiles(nullptr, artistSongs, byAlbum)) {
        PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
        song->generateMusicKeyword(PCMusicContent::SortName);
        if (playing && playing->musicUUID() == song->musicUUID())
            song->updateMusicPlayingImage(true, false);
        if (!hasKeyString() || song->musicName().contains(keyString(), Qt::CaseInsensitive)) {
            m_artistAlbumSongContents.append(song);
            shown.append(std::move(song));
        }
    }
    setSongContent(std::move(shown));
}

bool PCMusicArtistAlbumViewController::takesAddedSong(const PCMediaFile& file) const
{
    return m_groupContent && file.mediaArtist().value_or(QString()) == m_groupContent->groupName();
}
