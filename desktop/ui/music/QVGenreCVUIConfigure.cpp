#include "QVGenreCVUIConfigure.h"

#include "QVGenreCellViewController.h"

QVGenreCVUIConfigure::QVGenreCVUIConfigure()
{
    // The base measured its own tile kind while this one was not made yet.
    measureCell();
}

QVGenreCVUIConfigure::~QVGenreCVUIConfigure() = default;

std::shared_ptr<QVArtistsCellViewController> QVGenreCVUIConfigure::makeCell() const
{
    return OBLViewController::make<QVGenreCellViewController>();
}
