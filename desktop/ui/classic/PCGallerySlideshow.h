#pragma once
// Plays gallery items as the shared slideshow over the screen, from a start
// index, each picture shown for the slideshow duration of the settings. A
// page keeps one and starts it again with other items.
#include "OBLSlideshow.h"
#include "PCGalleryContent.h"

class PCGallerySlideshow : public OBLSlideshowDataSource
{
public:
    PCGallerySlideshow() = default;
    // A slideshow still running over these items ends with them.
    ~PCGallerySlideshow() override;
    PCGallerySlideshow(const PCGallerySlideshow&) = delete;
    PCGallerySlideshow& operator=(const PCGallerySlideshow&) = delete;

    void startSlideshow(PCGalleryContentList items, qsizetype startIndex);

    qsizetype numberOfSlideshowItems() const override { return m_galleryArray.size(); }
    QString slideshowItemAtIndex(qsizetype index) const override;

    const PCGalleryContentList& galleryArray() const { return m_galleryArray; }
    void setGalleryArray(PCGalleryContentList items) { m_galleryArray = std::move(items); }
    qsizetype startIndex() const { return m_startIndex; }
    void setStartIndex(qsizetype index) { m_startIndex = index; }

private:
    PCGalleryContentList m_galleryArray;
    qsizetype m_startIndex = 0;
};
