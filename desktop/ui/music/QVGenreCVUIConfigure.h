#pragma once
// How the genre and playlist grid looks: as the artist grid, with the
// four-cover tiles.
#include "QVArtistsCVUIConfigure.h"

class QVGenreCVUIConfigure : public QVArtistsCVUIConfigure
{
public:
    QVGenreCVUIConfigure();
    ~QVGenreCVUIConfigure() override;

protected:
    std::shared_ptr<QVArtistsCellViewController> makeCell() const override;
};
