#include "PCGalleryAlbumGroupViewController.h"

#include "PCGroupTileViewController.h"

#include <QWidget>

PCGalleryAlbumGroupViewController::PCGalleryAlbumGroupViewController() = default;

PCGalleryAlbumGroupViewController::~PCGalleryAlbumGroupViewController() = default;

std::unique_ptr<QWidget> PCGalleryAlbumGroupViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    m_tileViewController = OBLViewController::make<PCGroupTileViewController>();
    m_tileViewController->view()->setParent(view.get());
    return view;
}

void PCGalleryAlbumGroupViewController::reloadGroupView(qint64 type)
{
    view();
    m_tileViewController->reloadGroupList(type);
    m_groupType = type;
}

void PCGalleryAlbumGroupViewController::cancelSearchDefault()
{
    if (m_tileViewController)
        m_tileViewController->cancelSearch();
}
