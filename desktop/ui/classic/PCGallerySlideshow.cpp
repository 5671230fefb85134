#include "PCGallerySlideshow.h"

#include "PCSettings.h"

PCGallerySlideshow::~PCGallerySlideshow()
{
    const auto slideshow = OBLSlideshow::sharedSlideshow();
    if (slideshow->dataSource() == this)
        slideshow->stopSlideshow();
}

void PCGallerySlideshow::startSlideshow(PCGalleryContentList items, qsizetype startIndex)
{
    setGalleryArray(std::move(items));
    setStartIndex(startIndex);
    OBLSlideshow::Options options;
    options.startPaused = false;
    options.startIndex = startIndex;
    const auto slideshow = OBLSlideshow::sharedSlideshow();
    slideshow->setAutoPlayDelay(PCSettings::slideshowDuration());
    slideshow->runSlideshow(this, OBLSlideshow::Mode::Images, options);
}

QString PCGallerySlideshow::slideshowItemAtIndex(qsizetype index) const
{
    if (index < 0 || index >= m_galleryArray.size() || !m_galleryArray.at(index))
        return {};
    return m_galleryArray.at(index)->galleryPath();
}
