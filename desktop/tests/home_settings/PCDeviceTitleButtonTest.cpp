// The phone-name title button: black in both looks, its tail cut when long.
#include "PCDeviceTitleButton.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(homeSettingsTitleButton, theTitleIsBlackHoveredOrNotAndLosesItsTail)
{
    PCDeviceTitleButton button;
    button.resize(60, 24);
    button.setTitle(QStringLiteral("Zelto Nova Pro Max of the kitchen table"));
    EXPECT_EQ(button.normalString().colour, QColor(Qt::black));
    EXPECT_EQ(button.hoverString().colour, QColor(Qt::black));
    EXPECT_EQ(button.normalString().text, QStringLiteral("Zelto Nova Pro Max of the kitchen table"));
    EXPECT_TRUE(button.drawnText().endsWith(QChar(0x2026)));
    button.setIsHover(true);
    EXPECT_EQ(button.shownTitle().colour, QColor(Qt::black));

    // Drawn: the darkest pixel is black-ish, never the hover blue.
    const QImage shot = button.grab().toImage();
    int darkest = 255;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            darkest = std::min(darkest, shot.pixelColor(x, y).lightness());
    EXPECT_LT(darkest, 80);
}
