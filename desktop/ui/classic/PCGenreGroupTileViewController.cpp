#include "PCGenreGroupTileViewController.h"

#include "OBLMainThread.h"
#include "PCCoreDataMgr.h"
#include "PCGroupArrayController.h"
#include "PCMediaFile.h"
#include "PCNavigationCenter.h"
#include "QVMusicUniversalDataSource.h"
#include "VLPredicate.h"

#include <QSet>

PCGenreGroupTileViewController::~PCGenreGroupTileViewController() = default;

void PCGenreGroupTileViewController::activate()
{
    PCMediaViewController::activate();
    cancelSearch();
    reloadGroupList(PCGroupContent::TypeGenreAlbum);
    setSelectNull();
}

void PCGenreGroupTileViewController::reloadGroupList(qint64)
{
    if (m_isNotNeedLoad) {
        m_isNotNeedLoad = false;
        return;
    }
    reloadGroupList();
}

void PCGenreGroupTileViewController::reloadGroupList()
{
    PCGroupArrayController* tiles = tileArrayController();
    tiles->setFilterPredicate(std::nullopt);
    tiles->setContent({});
    tiles->setSelectedObjects({});
    m_genreTileContents.clear();
    if (m_groupContent) {
        const QString genre = m_groupContent->groupName();
        const QList<PCMediaFilePtr> songs = PCCoreDataMgr::sharedPCCoreDataMgr()->fetchMediaFiles(
            nullptr, VLPredicate::equal(QStringLiteral("mediaClass"), QStringLiteral("object.item.audioItem.musicTrack")),
            {{QStringLiteral("mediaAlbum"), true}});
        // Distinct album names in the order the songs give them; the genre
        // page sorts the tiles by name afterwards.
        QStringList albums;
        QSet<QString> seen;
        QSet<QString> ofGenre;
        for (const PCMediaFilePtr& song : songs) {
            const std::optional<QString> album = song->mediaAlbum();
            if (!album || album->isEmpty())
                continue;
            if (!seen.contains(*album)) {
                seen.insert(*album);
                albums.append(*album);
            }
            if (song->mediaGenre().value_or(QString()) == genre)
                ofGenre.insert(*album);
        }
        for (const QString& album : std::as_const(albums)) {
            if (!ofGenre.contains(album))
                continue;
            auto group = std::make_shared<PCGroupContent>();
            group->setGroupType(PCGroupContent::TypeGenreAlbum);
            group->setGroupName(album);
            group->setGroupGenre(genre);
            group->setGroupKeyword(11);
            group->refreshGroup();
            m_genreTileContents.append(std::move(group));
        }
    }
    tiles->setGroupType(PCGroupContent::TypeGenreAlbum);
    tiles->setContent(m_genreTileContents);
    tiles->setSelectedObjects({});
    if (m_genreTileContents.isEmpty())
        goBackLater();
}

void PCGenreGroupTileViewController::goBackLater()
{
    if (!m_goesBackWhenEmpty)
        return;
    // The caller may be the genre page walking its children, or a Back step
    // being undone: the step goes once that is over.
    OBLMainThread::async([page = QPointer<PCGenreGroupTileViewController>(this)] {
        const auto navigation = PCNavigationCenter::sharedPCNavigationCenter();
        if (page && navigation->canUndo() && !navigation->isUndoing())
            navigation->undo();
    });
}

void PCGenreGroupTileViewController::updateMedia(const QVariantList&, const QVariantList&, const QVariantList&)
{
    reloadGroupList();
}

void PCGenreGroupTileViewController::updateWholeMapStatus()
{
    if (!m_groupContent)
        return;
    PCGroupTileViewController::updateWholeMapStatus();
}

void PCGenreGroupTileViewController::updateGenreContents(const QList<int>& removedRows)
{
    QList<int> rows = removedRows;
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : std::as_const(rows))
        if (row >= 0 && row < m_genreTileContents.size())
            m_genreTileContents.removeAt(row);
    if (m_genreTileContents.isEmpty())
        goBackLater();
}
