#include "PCMusicGenreAlbumDetailViewController.h"

#include "PCCoreDataMgr.h"
#include "PCEditViewController.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaFile.h"
#include "PCMusicPlayerControl.h"
#include "PCMusicSongActions.h"
#include "PCMusicSongsArrayController.h"
#include "VLPredicate.h"

#include <QLabel>
#include <QSet>

using PCMusicSongActions::localized;

void PCMusicGenreAlbumDetailViewController::loadGroup()
{
    if (!m_groupContent)
        return;
    refreshGenerAlbumDetail();
    loadGroupContents(m_groupContent);
}

void PCMusicGenreAlbumDetailViewController::loadGroupContents(const PCGroupContentPtr& group)
{
    const PCMusicContentPtr playing = PCMusicPlayerControl::sharedPCMusicPlayerControl()->playingMusic();
    m_musicArrayController->setFilterPredicate({});
    m_musicArrayController->removeAllObjects();
    m_genreMusicContents.clear();
    const VLPredicate genreAlbumSongs = VLPredicate::andOf(
        {VLPredicate::equal(QStringLiteral("mediaClass"), QStringLiteral("object.item.audioItem.musicTrack")),
         VLPredicate::equal(QStringLiteral("mediaAlbum"), group->groupName()),
         VLPredicate::equal(QStringLiteral("mediaGenre"), group->groupGenre())});
    const QList<VLSortDescriptor> byTrack{{QStringLiteral("mediaTrackNumber"), true}};
    PCMusicContentList songs;
    for (const PCMediaFilePtr& file :
         PCCoreDataMgr::sharedPCCoreDataMgr()->fetchMediaFiles(nullptr, genreAlbumSongs, byTrack)) {
        PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
        song->generateMusicKeyword(PCMusicContent::SortName);
        if (playing && playing->musicUUID() == song->musicUUID())
            song->updateMusicPlayingImage(true, false);
        songs.append(std::move(song));
    }
    m_genreMusicContents = songs;
    m_musicArrayController->setContent(std::move(songs));
}

void PCMusicGenreAlbumDetailViewController::refreshGenerAlbumDetail()
{
    if (!m_groupContent || !isViewLoaded())
        return;
    m_titleEditViewController->setStringValue(m_groupContent->groupName());
    m_descriptorEditViewController->setStringValue(m_groupContent->groupArtist());
    m_detailImageView->setPixmap(QPixmap::fromImage(m_groupContent->groupThumbnail()));
    const auto showLine = [](QLabel* field, const char* key, const QString& value) {
        if (value.isEmpty())
            return;
        field->show();
        field->setStyleSheet(QStringLiteral("color: black;"));
        field->setText(QStringLiteral("%1 %2").arg(localized(key), value));
    };
    showLine(m_detailField_1, "Music_Detail_ReleaseDate", m_groupContent->groupYear());
    showLine(m_detailField_2, "Music_Detail_Genre", m_groupContent->groupGenre());
    m_playsField->show();
    m_playsField->setStyleSheet(QStringLiteral("color: black;"));
    m_playsField->setText(
        QStringLiteral("%1 %2").arg(localized("Music_Detail_Plays")).arg(m_groupContent->groupPlayCounts()));
    refreshPhoneIndicator();
}

bool PCMusicGenreAlbumDetailViewController::belongsToGroup(const PCMusicContent& song) const
{
    return m_groupContent && song.musicAlbum().compare(m_groupContent->groupName(), Qt::CaseInsensitive) == 0
           && song.musicGenre().compare(m_groupContent->groupGenre(), Qt::CaseInsensitive) == 0;
}

void PCMusicGenreAlbumDetailViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                                        const QVariantList& updated)
{
    const QStringList addedIDs = musicChangeIDs(added);
    const QStringList removedIDs = musicChangeIDs(removed);
    const QStringList updatedIDs = musicChangeIDs(updated);
    if (addedIDs.isEmpty() && removedIDs.isEmpty() && updatedIDs.isEmpty())
        return;
    const QStringList selected = selectedSongsArray();
    const auto firstShown = [this](const QString& id) -> PCMusicContentPtr {
        for (const PCMusicContentPtr& song : m_musicArrayController->arrangedObjects())
            if (song->musicUUID() == id)
                return song;
        return {};
    };
    PCMusicContentList leaving;
    for (const QString& id : removedIDs)
        if (const PCMusicContentPtr song = firstShown(id))
            leaving.append(song);
    const bool removedAny = !leaving.isEmpty();
    removeSongs(leaving);
    bool addedAny = false;
    for (const QString& id : addedIDs) {
        const PCMediaFilePtr file = PCMediaCollection::sharedPCMediaCollection()->getMediaFromCollection(id, 0);
        if (!file || !m_groupContent || file->mediaAlbum().value_or(QString()) != m_groupContent->groupName()
            || file->mediaGenre().value_or(QString()) != m_groupContent->groupGenre())
            continue;
        PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
        song->generateMusicKeyword(m_groupOrderType);
        m_genreMusicContents.append(song);
        m_musicArrayController->addObject(std::move(song));
        addedAny = true;
    }
    bool updatedAny = false;
    leaving.clear();
    for (const QString& id : updatedIDs) {
        if (const PCMusicContentPtr song = firstShown(id)) {
            song->refresh_2();
            updatedAny = true;
            if (!belongsToGroup(*song))
                leaving.append(song);
        }
    }
    removeSongs(leaving);
    if (!removedAny && !addedAny && !updatedAny)
        return;
    if (m_genreMusicContents.isEmpty()) {
        goBackLater(1);
        return;
    }
    if (addedAny || updatedAny) {
        orderGroup();
        if (m_groupContent)
            m_groupContent->refreshGroup();
        refreshAlbumDetail();
        return;
    }
    if (m_groupContent)
        m_groupContent->refreshGroup();
    refreshAlbumDetail();
    restoreSelectedSongs(selected);
}

void PCMusicGenreAlbumDetailViewController::refreshMapStatus()
{
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const PCMusicContentPtr& song : std::as_const(m_genreMusicContents))
        if (!song->isEmpty())
            song->setMusicMapStatus(pool->fetchMusicMapStatus(song->musicUUID()));
    if (m_groupContent)
        m_groupContent->refreshGroupMapStatus(m_genreMusicContents);
    refreshPhoneIndicator();
    redraw();
}

void PCMusicGenreAlbumDetailViewController::refreshMapStatus(const QStringList& uuids)
{
    const QSet<QString> ids(uuids.cbegin(), uuids.cend());
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const PCMusicContentPtr& song : std::as_const(m_genreMusicContents))
        if (!song->isEmpty() && ids.contains(song->musicUUID()))
            song->setMusicMapStatus(pool->fetchMusicMapStatus(song->musicUUID()));
    if (m_groupContent)
        m_groupContent->refreshGroupMapStatus(m_genreMusicContents);
    refreshPhoneIndicator();
    redraw();
}

void PCMusicGenreAlbumDetailViewController::updateMapStatus(const QVariant& info)
{
    const QVariantMap map = info.toMap();
    const QVariantList changed = map.value(QStringLiteral("updateArray")).toList();
    if (changed.isEmpty())
        return;
    const auto ids = [](const QVariantList& items) {
        QStringList list;
        for (const QVariant& item : items)
            list.append(mapItemID(item));
        return list;
    };
    refreshMapStatus(ids(changed));
    const QVariantList related = map.value(QStringLiteral("relatedUpdateArray")).toList();
    if (!related.isEmpty())
        refreshMapStatus(ids(related));
    if (m_hoverMusicContent) {
        if (!m_musicArrayController->selectedObjects().contains(m_hoverMusicContent)) {
            const int row = m_musicArrayController->rowOf(m_hoverMusicContent.get());
            m_musicArrayController->setSelectionIndexes(row >= 0 ? QList<int>{row} : QList<int>{});
        }
        m_hoverMusicContent.reset();
    }
}

void PCMusicGenreAlbumDetailViewController::updateWholeMapStatus()
{
    if (!m_musicArrayController)
        return;
    PCMusicAlbumDetailViewController::updateWholeMapStatus();
}
