#include "PCGalleryPhotoController.h"

#include <QWidget>

PCGalleryPhotoController::PCGalleryPhotoController() = default;

PCGalleryPhotoController::~PCGalleryPhotoController() = default;

std::unique_ptr<QWidget> PCGalleryPhotoController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(nibName());
    return view;
}

void PCGalleryPhotoController::loadContents(PCGalleryContentList contents, qsizetype index)
{
    m_contents = std::move(contents);
    m_index = index;
    m_contentType = 2;
}
