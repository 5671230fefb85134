#pragma once
// What the controls' tests share: flat artwork whose colour names the image
// drawn, a text measure of fixed widths, and pixel probes of a grabbed widget.
#include "NSImage_Utility.h"
#include "OBLTextMeasure.h"

#include <QColor>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QWidget>

// While alive, every named image is a flat rectangle in a colour of its own
// (the size of the shipped image where there is one, else 16 x 16, or a size
// the test gives). colourOf(name) is the colour a probe expects.
class OBLFlatArtwork
{
public:
    OBLFlatArtwork()
    {
        setImageNamedSource([this](const QString& name) { return imageFor(name); });
    }
    ~OBLFlatArtwork() { setImageNamedSource({}); }
    OBLFlatArtwork(const OBLFlatArtwork&) = delete;
    OBLFlatArtwork& operator=(const OBLFlatArtwork&) = delete;

    // Names that should be missing (a null image), as in a broken install.
    void setMissing(const QString& name) { m_sizes.insert(name, QSize()); }
    void setSize(const QString& name, QSize size) { m_sizes.insert(name, size); }

    // Opaque, and away from pure black, white and grey so that text and
    // fills are never taken for artwork.
    static QColor colourOf(const QString& name)
    {
        const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
        const int hue = (static_cast<unsigned char>(digest[0]) << 8 | static_cast<unsigned char>(digest[1])) % 360;
        const int saturation = 150 + static_cast<unsigned char>(digest[2]) % 100;
        const int value = 130 + static_cast<unsigned char>(digest[3]) % 110;
        return QColor::fromHsv(hue, saturation, value);
    }

    // Whether two colours are the same within the rounding of scaling.
    static bool near(QColor a, QColor b, int tolerance = 6)
    {
        return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
               && qAbs(a.blue() - b.blue()) <= tolerance;
    }

private:
    QImage imageFor(const QString& name) const
    {
        QSize size(16, 16);
        const auto given = m_sizes.constFind(name);
        if (given != m_sizes.constEnd()) {
            if (!given->isValid())
                return {};
            size = *given;
        } else {
            const QImage shipped = resourceImageNamed(name);
            if (!shipped.isNull())
                size = shipped.size();
        }
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(colourOf(name));
        return image;
    }

    QHash<QString, QSize> m_sizes;
};

// While alive, a text is as wide as its characters times the given width,
// whatever the font.
class OBLFixedTextMeasure
{
public:
    explicit OBLFixedTextMeasure(qreal perCharacter = 7)
    {
        OBLTextMeasure::setMeasure([perCharacter](const QString& text, const QFont&) { return perCharacter * text.size(); });
    }
    ~OBLFixedTextMeasure() { OBLTextMeasure::setMeasure({}); }
    OBLFixedTextMeasure(const OBLFixedTextMeasure&) = delete;
    OBLFixedTextMeasure& operator=(const OBLFixedTextMeasure&) = delete;
};

// The colour at a point of what the widget paints (Qt's top-left pixels).
inline QColor probe(QWidget& widget, QPoint at)
{
    return widget.grab().toImage().pixelColor(at);
}

// What a control draws over its ground: the box its ink fills, how much of
// that box is ink, and whether the ink is the same mirrored both ways. A blank
// "square" (a flat rounded rectangle or disc) fills its box and is
// symmetric; a symbol leaves much of its box clear or has a shape of its own.
struct OBLInk
{
    QRect box;
    int pixels = 0;
    int unmirrored = 0; // ink pixels whose mirror image across either axis of the box is clear
    bool isSymbol() const
    {
        if (pixels <= 8)
            return false;
        const bool fillsItsBox = pixels * 4 >= box.width() * box.height() * 3;
        const bool symmetric = unmirrored * 20 <= pixels;
        return !(fillsItsBox && symmetric);
    }
};

// Ink is every pixel that differs from the ground by more than a shade.
inline OBLInk inkOver(const QImage& drawn, QColor ground)
{
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    const QColor base = ground.isValid() ? ground : image.pixelColor(0, 0);
    const auto inked = [&](int x, int y) {
        const QColor colour = image.pixelColor(x, y);
        if (colour.alpha() < 128 && base.alpha() == 0)
            return false;
        const int distance = qAbs(colour.red() - base.red()) + qAbs(colour.green() - base.green())
                             + qAbs(colour.blue() - base.blue()) + qAbs(colour.alpha() - base.alpha());
        return distance > 48;
    };
    OBLInk ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!inked(x, y))
                continue;
            ink.box = ink.box.united(QRect(x, y, 1, 1));
            ++ink.pixels;
        }
    }
    for (int y = ink.box.top(); y <= ink.box.bottom(); ++y) {
        for (int x = ink.box.left(); x <= ink.box.right(); ++x) {
            if (inked(x, y)
                && (!inked(ink.box.left() + ink.box.right() - x, y) || !inked(x, ink.box.top() + ink.box.bottom() - y)))
                ++ink.unmirrored;
        }
    }
    return ink;
}
