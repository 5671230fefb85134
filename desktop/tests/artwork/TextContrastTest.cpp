// Text the window draws on the artwork's grounds is readable: at least 4.5:1
// against its ground, 3:1 from 18 px up (the usual reading of WCAG 2).
#include "NSImage_Utility.h"
#include "PCStdTitleButton.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>

namespace {

double luminance(const QColor& colour)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ground an artwork paints: its middle pixel.
QColor groundOf(const char* artwork)
{
    const QImage image = resourceImageNamed(QLatin1String(artwork));
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(TextContrast, textOnTheArtworksGroundsIsReadable)
{
    const struct
    {
        const char* what;
        QColor text;
        const char* ground;
        int pixelSize;
    } pairs[] = {
        {"the older window's phone name", PCStdTitleButton::normalColorOnDark(), "bg_titlebar", 13},
        {"the older window's phone name under the pointer", PCStdTitleButton::hoverColor(), "bg_titlebar", 13},
        {"a title button on the toolbar", PCStdTitleButton::normalColor(), "bg_toolbar", 13},
        {"a title button on the live window's header", PCStdTitleButton::normalColorOnDark(), "OBL_headerBG", 13},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.what);
        const QColor ground = groundOf(pair.ground);
        ASSERT_TRUE(ground.isValid()) << pair.ground;
        const double bound = pair.pixelSize >= 18 ? 3.0 : 4.5;
        EXPECT_GE(contrast(pair.text, ground), bound)
            << pair.text.name().toStdString() << " on " << ground.name().toStdString();
    }
    // The measure itself: black on white is 21:1, the colour against itself 1:1.
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrast(QColor(0x36, 0x3a, 0x40), QColor(0x36, 0x3a, 0x40)), 1.0, 1e-9);
    EXPECT_LT(contrast(QColor(0x30, 0x30, 0x30), QColor(0x36, 0x3a, 0x40)), 1.5);
}
