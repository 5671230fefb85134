// The icon cells as the grid fills them from the album's read: the badge and
// the play button of each kind, the name and date, the selection mark drawn
// in the gallery's colour, and the play button opening the video page.
#include "GalleryIconsTestSupport.h"

#include "PCElidedText.h"
#include "QVPVIconCellViewController.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace galleryiconstest;

TEST_F(GalleryIconsTest, eachKindOfIconShowsItsBadgeAndPlayButton)
{
    const auto page = open(albumPath(), 35);
    ASSERT_TRUE(page);
    const struct
    {
        const char* name;
        const char* badge;
        bool play;
    } cases[] = {
        {"photo_05.jpg", "", false},
        {"IMAG0100_BURST001_COVER.jpg", "burst-icon", false},
        {"video.mp4", "", true},
        {"slowmo.mp4", "slow_motion-icon", true},
    };
    for (const auto& c : cases) {
        const int index = indexOfName(*page, QString::fromLatin1(c.name));
        ASSERT_GE(index, 0) << c.name;
        const auto entry = entryOf(grid(*page)->contentArray().at(index));
        auto cell = OBLViewController::make<QVPVIconCellViewController>();
        cell->setMediaContent(entry);
        cell->loadContentViews();
        EXPECT_EQ(cell->badgeName(), QString::fromLatin1(c.badge)) << c.name;
        EXPECT_EQ(cell->burstOrQuovaView()->isHidden(), !*c.badge) << c.name;
        EXPECT_EQ(cell->videoPlayButn()->isHidden(), !c.play) << c.name;
        // A name wider than the cell is cut with "…"; the whole name stays
        // in the tool tip.
        const QString shown = cell->nameLabel()->text();
        EXPECT_EQ(PCElidedText::fullText(cell->nameLabel()), QString::fromLatin1(c.name));
        EXPECT_TRUE(shown == QString::fromLatin1(c.name)
                    || (shown.endsWith(QChar(0x2026)) && QString::fromLatin1(c.name).startsWith(shown.chopped(1))))
            << qPrintable(shown);
        EXPECT_EQ(cell->nameLabel()->toolTip(), QString::fromLatin1(c.name));
        EXPECT_EQ(cell->dateLabel()->text(), entry->dateStr());
        cell->clearContentViews();
        EXPECT_TRUE(cell->nameLabel()->text().isEmpty());
    }
    // The highlight capture shows its badge whichever file stands for it.
    const int highlight = std::max(indexOfName(*page, QStringLiteral("QUOVA_0001.jpg")),
                                   indexOfName(*page, QStringLiteral("QUOVA_0001.mp4")));
    ASSERT_GE(highlight, 0);
    auto cell = OBLViewController::make<QVPVIconCellViewController>();
    cell->setMediaContent(entryOf(grid(*page)->contentArray().at(highlight)));
    cell->loadContentViews();
    EXPECT_EQ(cell->badgeName(), QStringLiteral("quova-icon"));
}

TEST_F(GalleryIconsTest, theSelectionMarkDrawsInTheGalleryColourAndPlayOpensTheVideoPage)
{
    const auto page = open(albumPath(), 35);
    ASSERT_TRUE(page);
    const int index = indexOfName(*page, QStringLiteral("slowmo.mp4"));
    ASSERT_GE(index, 0);
    const auto entry = entryOf(grid(*page)->contentArray().at(index));
    auto cell = OBLViewController::make<QVPVIconCellViewController>();
    cell->setMediaContent(entry);
    cell->loadContentViews();
    // Probed on the mark's edge, outside the picture.
    const QRect mark = cell->selectionView()->geometry();
    const QPoint probe(mark.left() + 1, mark.center().y());
    EXPECT_NE(cell->view()->grab().toImage().pixelColor(probe), QColor(40, 175, 225));
    cell->showHideSelectionView(false);
    EXPECT_EQ(cell->view()->grab().toImage().pixelColor(probe), QColor(40, 175, 225));

    // Slow motion too plays in the video page.
    mainView->applied.clear();
    cell->videoPlayButn()->click();
    const QString expected = albumPath() + QStringLiteral(",1024,") + album.id("slowmo.mp4");
    EXPECT_TRUE(routingtest::spinUntil([&] { return mainView->applied.contains(expected); }));
}
