#include "DCEditableImage.h"

#include "DCImageUtility.h"
#include "DCUTTypeSupport.h"
#include "OBLError.h"
#include "PCLogControl.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

const QString editablePixelWidthKey = QStringLiteral("PixelWidth");
const QString editablePixelHeightKey = QStringLiteral("PixelHeight");
const QString editableOrientationKey = QStringLiteral("Orientation");

// Where a point (x, y) of the bitmap as stored lands in the upright one, in
// y-up pixels, for the orientations 2 to 8 (W x H as stored).
QTransform uprightTransform(qint64 orientation, qreal width, qreal height)
{
    switch (orientation) {
    case 2:
        return QTransform(-1, 0, 0, 1, width, 0);
    case 3:
        return QTransform(-1, 0, 0, -1, width, height);
    case 4:
        return QTransform(1, 0, 0, -1, 0, height);
    case 5:
        return QTransform(0, -1, -1, 0, height, width);
    case 6:
        return QTransform(0, -1, 1, 0, 0, width);
    case 7:
        return QTransform(0, 1, 1, 0, 0, 0);
    case 8:
        return QTransform(0, 1, -1, 0, height, 0);
    default:
        return {};
    }
}

// The bitmap contexts of the editor: 8 bits a component, alpha first and
// premultiplied, in the source's colour space.
QImage makeContext(int width, int height, const QImage& source)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage context(width, height, QImage::Format_ARGB32_Premultiplied);
    if (context.isNull())
        return {};
    context.fill(Qt::transparent);
    if (source.colorSpace().isValid())
        context.setColorSpace(source.colorSpace());
    return context;
}

// Whole pixels as the saves count them: add a half and cut.
int wholePixels(double value)
{
    return int(value + 0.5);
}

} // namespace

std::shared_ptr<DCEditableImage> DCEditableImage::initWithURL(const QUrl& url)
{
    if (url.isEmpty() || !url.isLocalFile())
        return nullptr;
    const auto source = DCImageUtility::loadImageSourceFromContentsOfFile(url.toLocalFile());
    if (!source)
        return nullptr;
    QBuffer buffer;
    buffer.setData(source->contents());
    QImageReader reader(&buffer, source->format());
    // The orientation is the metadata's, undone below by the table every
    // save resets, not whatever each Qt plug-in honours.
    reader.setAutoTransform(false);
    const QSize storedSize = reader.size();
    QImage decoded = reader.read();
    if (decoded.isNull())
        return nullptr;

    auto image = std::make_shared<DCEditableImage>();
    image->m_image = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image->m_metadata = source->metadata();
    const QSize pixelSize = storedSize.isValid() ? storedSize : decoded.size();
    image->m_properties.insert(editablePixelWidthKey, pixelSize.width());
    image->m_properties.insert(editablePixelHeightKey, pixelSize.height());
    if (const auto orientation = image->m_metadata.orientationTag())
        image->m_properties.insert(editableOrientationKey, *orientation);
    image->m_url = url;
    image->m_uti = DCUTTypeSupport::getUTType(url);
    image->m_originImageSize = QSizeF(pixelSize);
    image->m_editedImageSize = image->m_originImageSize;
    image->m_visiableRect = QRectF(QPointF(0, 0), image->m_originImageSize);
    image->fixupImageOrientation();
    return image;
}

void DCEditableImage::setRotation(double degrees)
{
    m_rotation = degrees;
    calcEditedImageSize();
}

qint64 DCEditableImage::getImageOrientation() const
{
    bool isNumber = false;
    const qint64 orientation = m_properties.value(editableOrientationKey).toLongLong(&isNumber);
    return isNumber ? orientation : 1;
}

void DCEditableImage::fixupImageOrientation()
{
    const qint64 orientation = getImageOrientation();
    if (m_image.isNull() || orientation == 1)
        return;
    const int width = m_image.width();
    const int height = m_image.height();
    const bool sidewise = orientation > 4;
    QImage context = sidewise ? makeContext(height, width, m_image) : makeContext(width, height, m_image);
    if (sidewise) {
        m_originImageSize = QSizeF(height, width);
        m_editedImageSize = m_originImageSize;
        m_visiableRect = QRectF(0, 0, height, width);
    }
    if (context.isNull()) {
        m_image = QImage();
        return;
    }
    {
        QPainter painter(&context);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setTransform(DCImageUtility::yUpTransform(context.height()));
        painter.setTransform(uprightTransform(orientation, width, height), true);
        DCImageUtility::drawImageInRect(&painter, QRectF(0, 0, width, height), m_image);
    }
    m_image = std::move(context);
}

void DCEditableImage::calcEditedImageSize()
{
    double folded = m_rotation;
    while (folded > 90) {
        folded -= 180;
        if (folded < 0)
            folded = -folded;
    }
    const float radians = float(DCImageUtility::degreesToRadians(folded));
    const float sine = std::sin(radians);
    const float cosine = std::cos(radians);
    const double width = m_originImageSize.width();
    const double height = m_originImageSize.height();
    m_editedImageSize = QSizeF(height * sine + width * cosine, height * cosine + width * sine);
}

void DCEditableImage::calcVisiableRectInRect(const QRectF& rect)
{
    m_canvasRect = rect;
    const double width = m_scaleX * m_editedImageSize.width();
    const double height = m_scaleY * m_editedImageSize.height();
    m_visiableRect = QRectF(rect.x() + rect.width() / 2 - width / 2 + m_translateX,
                            rect.y() + rect.height() / 2 - height / 2 + m_translateY, width, height);
}

void DCEditableImage::drawWithContext(QPainter* context, const QRectF& rect)
{
    drawWithContext(context, false, rect, true, true, true);
}

void DCEditableImage::drawWithContext(QPainter* context, bool forSave, const QRectF& rect, bool allowTranslate,
                                      bool allowScale, bool allowCalcVisiableRect)
{
    if (!context || rect.width() == 0 || rect.height() == 0)
        return;
    context->save();
    applyTransformationWithContext(context, rect, allowTranslate, allowScale, allowCalcVisiableRect);
    drawRawDataWithContext(context, forSave, rect);
    context->restore();
}

void DCEditableImage::applyTransformationWithContext(QPainter* context, const QRectF& rect, bool allowTranslate,
                                                     bool allowScale, bool allowCalcVisiableRect)
{
    if (m_image.isNull() || !context || rect.width() == 0 || rect.height() == 0)
        return;
    if (allowCalcVisiableRect)
        calcVisiableRectInRect(rect);
    if (allowTranslate)
        translateWithContext(context);
    rotateWithContext(context, rect);
    if (allowScale)
        scaleWithContext(context, rect);
}

void DCEditableImage::translateWithContext(QPainter* context)
{
    if (context)
        context->translate(m_translateX, m_translateY);
}

void DCEditableImage::rotateWithContext(QPainter* context, const QRectF& rect)
{
    if (!context)
        return;
    const QPointF center(rect.width() / 2, rect.height() / 2);
    context->translate(center);
    // In the y-up frame a positive angle turns counter-clockwise. Qt's
    // degrees keep the quarter turns exact.
    context->rotate(m_rotation);
    context->translate(-center);
}

void DCEditableImage::scaleWithContext(QPainter* context, const QRectF& rect)
{
    if (!context)
        return;
    const QPointF center(rect.width() / 2, rect.height() / 2);
    context->translate(center);
    context->scale(m_scaleX, m_scaleY);
    context->translate(-center);
}

void DCEditableImage::drawRawDataWithContext(QPainter* context, bool forSave, const QRectF& rect)
{
    if (m_image.isNull() || !context || rect.width() == 0 || rect.height() == 0)
        return;
    const double width = m_image.width();
    const double height = m_image.height();
    const QRectF target = forSave && m_rotation == 0
        ? QRectF(-rect.x(), -rect.y(), width, height)
        : QRectF((rect.width() - width) / 2, (rect.height() - height) / 2, width, height);
    // A save turned by whole quarter turns copies pixels one for one;
    // filtering would blend each with its neighbour.
    const bool quarterTurns = std::fmod(m_rotation, 90.0) == 0;
    context->setRenderHint(QPainter::SmoothPixmapTransform, !(forSave && quarterTurns));
    DCImageUtility::drawImageInRect(context, target, m_image);
}

bool DCEditableImage::saveAs(const QUrl& url, const QString& type)
{
    return saveCrop(QRectF(QPointF(0, 0), m_editedImageSize), url, type);
}

bool DCEditableImage::saveCrop(const QRectF& rect, const QUrl& url, const QString& type)
{
    if (rect.width() == 0 || rect.height() == 0 || url.isEmpty() || type.isEmpty() || m_image.isNull()
        || m_properties.isEmpty())
        return false;
    if (!url.isLocalFile()) {
        PCLogControl::outputLogFormat(PCLogControl::levelError, "DCEditableImage cannot write to %s",
                                      qPrintable(url.toString()));
        return false;
    }
    const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(type.toLatin1());
    if (formats.isEmpty()) {
        PCLogControl::outputLogFormat(PCLogControl::levelError, "DCEditableImage has no writer for %s",
                                      qPrintable(type));
        return false;
    }

    const int width = wholePixels(rect.width());
    const int height = wholePixels(rect.height());
    QImage context = makeContext(width, height, m_image);
    if (context.isNull())
        return false;
    {
        QPainter painter(&context);
        painter.setTransform(DCImageUtility::yUpTransform(height));
        drawWithContext(&painter, true, QRectF(wholePixels(rect.x()), wholePixels(rect.y()), width, height), false,
                        false, false);
    }

    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, formats.first());
        if (!writer.write(context)) {
            PCLogControl::outputLogFormat(PCLogControl::levelError, "DCEditableImage cannot encode %s: %s",
                                          qPrintable(type), qPrintable(writer.errorString()));
            return false;
        }
    }
    OBLError error;
    if (!m_metadata.writeInto(encoded, QSize(width, height), &error)
        || !DCImageUtility::writeContentsToFile(url.toLocalFile(), encoded, &error)) {
        PCLogControl::outputLogFormat(PCLogControl::levelError, "DCEditableImage cannot save %s: %s",
                                      qPrintable(url.toLocalFile()), qPrintable(error.localizedDescription()));
        return false;
    }
    return true;
}
