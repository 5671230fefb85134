#include "PCContentsViewController.h"

#include "PCGallerySlideshow.h"

#include "PCContentsArray.h"

#include <QWidget>

#include <limits>

PCContentsViewController::PCContentsViewController() = default;

PCContentsViewController::~PCContentsViewController() = default;

std::unique_ptr<QWidget> PCContentsViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(nibName());
    return view;
}

void PCContentsViewController::loadGroupContents()
{
    m_contentsArray.clear();
    m_selectedContents.clear();
    if (!m_groupContent)
        return;
    constexpr quint32 noLimit = std::numeric_limits<quint32>::max();
    if (m_groupContent->groupType() == PCGroupContent::TypeGalleryAlbum)
        m_contentsArray = PCContentsArray::galleryGroupAlbum(m_groupContent->groupUUID(), noLimit, false);
    else if (m_groupContent->groupType() == PCGroupContent::TypeGalleryEvent)
        m_contentsArray = PCContentsArray::galleryGroupTime(m_groupContent->groupUUID(), noLimit, false);
}

void PCContentsViewController::activate()
{
    if (m_contentType < 2)
        loadGroupContents();
    m_contentType = 2;
    PCMediaViewController::activate();
}

void PCContentsViewController::slideshow()
{
    // The photos of the album or event, from the first; its videos stay out.
    PCGalleryContentList photos;
    for (const PCGalleryContentPtr& item : std::as_const(m_contentsArray))
        if (item && item->galleryType() == 1)
            photos.append(item);
    if (!m_slideshow)
        m_slideshow = std::make_unique<PCGallerySlideshow>();
    m_slideshow->startSlideshow(std::move(photos), 0);
}
