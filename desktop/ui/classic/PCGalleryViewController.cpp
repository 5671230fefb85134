#include "PCGalleryViewController.h"

#include "PCGalleryAlbumViewController.h"
#include "PCGalleryTimeViewController.h"
#include "PCMediaToolbarViewController.h"

PCGalleryViewController::PCGalleryViewController() = default;

PCGalleryViewController::~PCGalleryViewController() = default;

void PCGalleryViewController::setTimeViewController(std::shared_ptr<PCGalleryTimeViewController> page)
{
    m_timeViewController = std::move(page);
}

void PCGalleryViewController::setAlbumViewController(std::shared_ptr<PCGalleryAlbumViewController> page)
{
    m_albumViewController = std::move(page);
}
