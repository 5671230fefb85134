#include "PPImageIOImage.h"

#include "OBLImageFile.h"
#include "PPBitmapImage.h"

#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>

PPImageIOImage::PPImageIOImage(const QString& filename)
    : PPMultiImage(filename)
{
}

PPImageIOImage::~PPImageIOImage() = default;

std::unique_ptr<PPImageIOImage> PPImageIOImage::initWithFile(const QString& path)
{
    auto image = std::make_unique<PPImageIOImage>(path);
    image->load();
    return image;
}

PPOrientation PPImageIOImage::orientationOfTransformation(int transformation)
{
    switch (transformation) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

PPLoadStep PPImageIOImage::performLoadStep(PPLoadStep step)
{
    if (step == PPLoadStep::LoadImage)
        return loadImage();
    return PPMultiImage::performLoadStep(step);
}

PPLoadStep PPImageIOImage::initLoader()
{
    // The reader chooses by the file's contents, the name's extension only
    // as a hint, as the type identifier of the name was.
    m_source = std::make_unique<OBLImageFile>(filename());
    m_source->reader().setAutoTransform(false);
    // Our own limits below decide; the reader's default (256 MB) would
    // refuse photos the viewer takes.
    m_source->reader().setAllocationLimit(int((PPBitmapImage::kMaxBytes >> 20) * 2));
    if (!m_source->reader().canRead())
        return PPLoadStep::None;
    const QSize size = m_source->reader().size();
    if (!size.isValid())
        return PPLoadStep::None;
    // A refused size loads nothing at all, before any pixel is allocated.
    if (!PPBitmapImage::fitsLimits(size.width(), size.height(), 32))
        return PPLoadStep::None;
    setRawSize(size.width(), size.height());
    if (m_source->reader().supportsOption(QImageIOHandler::ImageTransformation))
        setCorrectOrientation(orientationOfTransformation(int(m_source->reader().transformation())));
    m_frameCount = std::clamp(m_source->reader().imageCount(), 1, kMaxFrames);
    m_currentImage = 0;
    return PPLoadStep::LoadImage;
}

void PPImageIOImage::deallocLoader()
{
    m_source.reset();
}

PPLoadStep PPImageIOImage::loadImage()
{
    if (!m_source || m_currentImage >= m_frameCount) {
        setLoaded(true);
        return PPLoadStep::None;
    }
    // Readers of animations move on as they read a frame; readers of
    // multi-page files move when told to (and answer false when they do not).
    if (m_currentImage > 0)
        m_source->reader().jumpToNextImage();
    ++m_currentImage;
    const QSize size = m_source->reader().size();
    if (size.isValid() && !PPBitmapImage::fitsLimits(size.width(), size.height(), 32))
        return PPLoadStep::LoadImage;
    const bool knowsOrientation = m_source->reader().supportsOption(QImageIOHandler::ImageTransformation);
    const PPOrientation frameOrientation =
        knowsOrientation ? orientationOfTransformation(int(m_source->reader().transformation())) : 0;
    QImage frame = m_source->reader().read();
    if (frame.isNull())
        return PPLoadStep::LoadImage;

    int type = PPBitmapImage::kTypeRGBSkipFirst;
    if (frame.hasAlphaChannel())
        type = PPBitmapImage::kTypeRGBPremultipliedFirst;
    else if (frame.isGrayscale())
        type = PPBitmapImage::kTypeGray;
    const qint64 frameBytes = qint64(frame.width()) * frame.height() * (type == PPBitmapImage::kTypeGray ? 1 : 4);
    if (m_decodedBytes + frameBytes > kMaxDecodedBytes) {
        setLoaded(true);
        return PPLoadStep::None;
    }
    auto bitmap = PPBitmapImage::initWithImage(type, std::move(frame));
    if (!bitmap)
        return PPLoadStep::LoadImage;
    m_decodedBytes += frameBytes;
    if (frameOrientation != 0)
        bitmap->setCorrectOrientation(frameOrientation);
    bitmap->setCompleted();
    addSubImage(std::move(bitmap));
    return PPLoadStep::LoadImage;
}

void PPImageIOImage::loadImage(QImage image)
{
    const int type =
        image.hasAlphaChannel() ? PPBitmapImage::kTypeRGBPremultipliedFirst : PPBitmapImage::kTypeRGBSkipFirst;
    auto bitmap = PPBitmapImage::initWithImage(type, std::move(image));
    if (!bitmap)
        return;
    bitmap->setCompleted();
    addSubImage(std::move(bitmap));
}
