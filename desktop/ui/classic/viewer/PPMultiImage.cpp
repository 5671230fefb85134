#include "PPMultiImage.h"

#include <algorithm>

PPMultiImage::PPMultiImage(const QString& filename)
    : PPImage(filename)
{
}

PPMultiImage::~PPMultiImage()
{
    // Sub-images may still hold queued notifications for this image; they
    // go with them, but none must find a half-destroyed delegate first.
    for (const auto& image : m_subimages)
        image->setDelegate(nullptr);
}

void PPMultiImage::addSubImage(std::unique_ptr<PPImage> image)
{
    if (!image)
        return;
    image->setDelegate(this);
    if (PPImage::correctOrientation() != 0)
        image->setCorrectOrientation(PPImage::correctOrientation());
    m_subimages.push_back(std::move(image));
}

void PPMultiImage::addSubImages(std::vector<std::unique_ptr<PPImage>> images)
{
    for (auto& image : images)
        addSubImage(std::move(image));
}

PPImage* PPMultiImage::currentSubImage() const
{
    if (m_currindex < 0 || m_currindex >= int(m_subimages.size()))
        return nullptr;
    return m_subimages[std::size_t(m_currindex)].get();
}

void PPMultiImage::ppImageLoadingProgress(PPImage* image)
{
    if (image == currentSubImage())
        triggerLoadingAction();
}

void PPMultiImage::ppImageDidChange(PPImage* image)
{
    if (image == currentSubImage())
        triggerChangeAction();
}

void PPMultiImage::ppImageSizeDidChange(PPImage* image)
{
    if (image == currentSubImage())
        triggerSizeChangeAction();
}

void PPMultiImage::ppImagePropertiesDidChange(PPImage* image)
{
    if (image == currentSubImage())
        triggerPropertyChangeAction();
}

int PPMultiImage::frames() const
{
    int total = 0;
    for (const auto& image : m_subimages)
        total += image->frames();
    return total;
}

int PPMultiImage::frame() const
{
    if (!currentSubImage())
        return 0;
    int before = 0;
    for (int i = 0; i < m_currindex; ++i)
        before += m_subimages[std::size_t(i)]->frames();
    return before + currentSubImage()->frame();
}

void PPMultiImage::setFrame(int frame)
{
    if (m_subimages.empty())
        return;
    frame = std::max(frame, 0);
    if (frame == this->frame())
        return;
    // A frame beyond the end selects the last sub-image.
    std::size_t index = 0;
    int before = 0;
    while (index + 1 < m_subimages.size() && frame >= before + m_subimages[index]->frames()) {
        before += m_subimages[index]->frames();
        ++index;
    }
    const int oldWidth = width();
    const int oldHeight = height();
    m_currindex = int(index);
    PPImage* current = m_subimages[index].get();
    current->setDelegate(nullptr);
    current->setFrame(std::min(frame - before, current->frames() - 1));
    current->setDelegate(this);
    if (width() == oldWidth && height() == oldHeight)
        triggerChangeAction();
    else
        triggerSizeChangeAction();
    triggerPropertyChangeAction();
}

QRectF PPMultiImage::updatedAreaInRect(const QRectF& rect)
{
    if (PPImage* current = currentSubImage())
        return current->updatedAreaInRect(rect);
    return PPImage::updatedAreaInRect(rect);
}

void PPMultiImage::drawInRect(const QRectF& rect, const QRectF& bounds, bool lowQuality)
{
    if (PPImage* current = currentSubImage())
        current->drawInRect(rect, bounds, lowQuality);
}

QImage PPMultiImage::createCGImage()
{
    if (PPImage* current = currentSubImage())
        return current->createCGImage();
    return {};
}

int PPMultiImage::losslessSaveFlags() const
{
    PPImage* current = currentSubImage();
    return current ? current->losslessSaveFlags() : 0;
}

QString PPMultiImage::losslessFormat() const
{
    PPImage* current = currentSubImage();
    return current ? current->losslessFormat() : QString();
}

QString PPMultiImage::losslessExtension() const
{
    PPImage* current = currentSubImage();
    return current ? current->losslessExtension() : QString();
}

bool PPMultiImage::losslessSaveTo(const QString& path, int flags)
{
    PPImage* current = currentSubImage();
    return current && current->losslessSaveTo(path, flags);
}

int PPMultiImage::width() const
{
    PPImage* current = currentSubImage();
    return current ? current->width() : PPImage::width();
}

int PPMultiImage::height() const
{
    PPImage* current = currentSubImage();
    return current ? current->height() : PPImage::height();
}

int PPMultiImage::fullWidth() const
{
    PPImage* current = currentSubImage();
    return current ? current->fullWidth() : PPImage::fullWidth();
}

int PPMultiImage::fullHeight() const
{
    PPImage* current = currentSubImage();
    return current ? current->fullHeight() : PPImage::fullHeight();
}

bool PPMultiImage::transparent() const
{
    PPImage* current = currentSubImage();
    return current ? current->transparent() : PPImage::transparent();
}

QColor PPMultiImage::backgroundColor() const
{
    PPImage* current = currentSubImage();
    return current ? current->backgroundColor() : PPImage::backgroundColor();
}

QRectF PPMultiImage::croppingRect() const
{
    PPImage* current = currentSubImage();
    return current ? current->croppingRect() : PPImage::croppingRect();
}

PPOrientation PPMultiImage::orientation() const
{
    PPImage* current = currentSubImage();
    return current ? current->orientation() : PPImage::orientation();
}

PPOrientation PPMultiImage::correctOrientation() const
{
    PPImage* current = currentSubImage();
    return current ? current->correctOrientation() : PPImage::correctOrientation();
}

void PPMultiImage::setOrientation(PPOrientation orientation)
{
    if (PPImage* current = currentSubImage())
        current->setOrientation(orientation);
    else
        PPImage::setOrientation(orientation);
}

void PPMultiImage::setCorrectOrientation(PPOrientation orientation)
{
    for (const auto& image : m_subimages)
        image->setCorrectOrientation(orientation);
    PPImage::setCorrectOrientation(orientation);
}

void PPMultiImage::setCroppingRect(const QRectF& rect)
{
    if (PPImage* current = currentSubImage())
        current->setCroppingRect(rect);
    else
        PPImage::setCroppingRect(rect);
}

void PPMultiImage::resetTransformations()
{
    for (const auto& image : m_subimages)
        image->resetTransformations();
}
