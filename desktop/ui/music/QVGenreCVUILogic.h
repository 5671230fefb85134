#pragma once
// What the user does in the genre and playlist grid: as in the artist grid,
// with these differences: Delete removes genres' songs or playlists; a drag
// of only empty playlists is refused; one dragged playlist also carries its
// ID; and music groups dropped onto a playlist add their songs to it (never
// a playlist onto itself).
#include "QVArtistsCVUILogic.h"

class QVGenreCVUILogic : public QVArtistsCVUILogic
{
public:
    QVGenreCVUILogic();
    ~QVGenreCVUILogic() override;

    bool collectionViewCanDragItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes) override;
    bool collectionViewValidateDrop(DCCollectionView* view, QDropEvent* drag, int index) override;
    bool collectionViewPerformDragOperation(DCCollectionView* view, QDropEvent* drag, OBLViewController* controller,
                                            const QVariant& item) override;

    // Whether music groups dropped at the index of the grid's groups are
    // taken, given the playlist ID the drag carries (empty: none).
    static bool acceptsGroupDrop(const QVariantList& shown, int index, const QString& draggedPlaylistID);

protected:
    bool reloadEnded(QVMusicViewController& page) const override;
    void removeGroups(const QVMusicGroupContentPtr& first) override;
    QPixmap dragPoster(OBLViewController* controller) const override;
    QString playlistIDOfDrag(const QVMusicGroupList& groups) const override;
};
