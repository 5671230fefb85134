#include "QVGalleryViewController.h"

#include "PCPopupMenu.h"
#include "QVAlbumContent.h"
#include "QVAlbumsCVDataSource.h"
#include "QVAlbumsCVUIConfigure.h"
#include "QVAlbumsCVUILogic.h"
#include "QVCollectionViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVTimelineCVDataSource.h"
#include "QVTimelineCVUIConfigure.h"
#include "QVTimelineCVUILogic.h"
#include "OBLEvent.h"

QVGalleryViewController::QVGalleryViewController() = default;
QVGalleryViewController::~QVGalleryViewController() = default;

std::shared_ptr<QVGalleryViewController> QVGalleryViewController::centreGalleryPage()
{
    return std::dynamic_pointer_cast<QVGalleryViewController>(
        QVMediaSplitViewController::sharedQVMediaSplitViewController()->centerVC());
}

QVDropCollectionController* QVGalleryViewController::collectionVC()
{
    return m_collectionVC.get();
}

void QVGalleryViewController::galleryAlbumItemsAddToDevice(const std::shared_ptr<QVAlbumContent>&) {}
void QVGalleryViewController::galleryAlbumItemsRemoveFromDevice(const std::shared_ptr<QVAlbumContent>&) {}
void QVGalleryViewController::galleryTimelineItemsAddToDevice(const std::shared_ptr<OBLEvent>&) {}
void QVGalleryViewController::galleryTimelineItemsRemoveFromDevice(const std::shared_ptr<OBLEvent>&) {}
std::unique_ptr<PCPopupMenu> QVGalleryViewController::contextMenu() { return nullptr; }
void QVGalleryViewController::removeFromDisk() {}
