#include "PCGalleryPhotoController.h"

#include "PCGallerySlideshow.h"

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

void PCGalleryPhotoController::slideshow()
{
    // Every item of the strip, from the one shown.
    if (!m_slideshow)
        m_slideshow = std::make_unique<PCGallerySlideshow>();
    m_slideshow->startSlideshow(m_contents, m_index < 0 ? 0 : m_index);
}
