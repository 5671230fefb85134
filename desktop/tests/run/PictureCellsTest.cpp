// The run tests' picture-cell finder on drawn icons pages: six pictures in
// two rows, each with its name, date and indicator below it, as the album's
// icons page lays them out, and beside them what else a user may see on
// that page.
#include "PictureCells.h"

#include <QColor>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using runscript::findPictureCells;

const QRgb kTipGround = qRgb(21, 117, 152);
const QColor kSelectionFrame(40, 175, 225);
constexpr int kSide = 150;
constexpr int kColumnPitch = 170;
constexpr int kRowPitch = 206;
const QRect kArea(10, 10, 740, 420);

QRect pictureAt(int index)
{
    return QRect(20 + (index % 4) * kColumnPitch, 20 + (index / 4) * kRowPitch, kSide, kSide);
}

// Strokes as tall as a small font's letters, a few pixels apart.
void drawWords(QPainter& painter, int left, int top, int width, const QColor& colour)
{
    for (int x = left; x < left + width; x += 5)
        painter.fillRect(x, top + (x / 5) % 3, 2, 9 - (x / 5) % 3, colour);
}

// Six pictures unlike each other, among them one with a white stripe, one
// of fine squares on grey and one close to the tips' blue.
void drawPicture(QPainter& painter, int index)
{
    const QRect area = pictureAt(index);
    switch (index) {
    case 0: {
        const QColor bars[] = {Qt::red, Qt::cyan, Qt::magenta, Qt::white, Qt::blue, Qt::yellow, Qt::green};
        const int bar = kSide / 7;
        for (int i = 0; i < 7; ++i)
            painter.fillRect(area.left() + i * bar, area.top(), i == 6 ? kSide - 6 * bar : bar, kSide, bars[i]);
        painter.fillRect(area.left() + 3 * bar + 10, area.top(), bar - 10, kSide, Qt::gray);
        break;
    }
    case 1:
        for (int y = 0; y < kSide; ++y)
            painter.fillRect(area.left(), area.top() + y, kSide, 1, QColor(y, 255 - y, 60));
        break;
    case 2:
        painter.fillRect(area, QColor(190, 190, 190));
        for (int y = 0; y < kSide; y += 6) {
            for (int x = (y / 6) % 2 * 3; x < kSide; x += 6)
                painter.fillRect(area.left() + x, area.top() + y, 3, 3, Qt::black);
        }
        break;
    case 3:
        painter.fillRect(area, QColor(28, 124, 158));
        break;
    case 4:
        painter.fillRect(area, QColor(60, 40, 90));
        painter.fillRect(area.adjusted(30, 30, -30, -30), QColor(200, 60, 40));
        break;
    default:
        for (int x = 0; x < kSide; ++x)
            painter.fillRect(area.left() + x, area.top(), 1, kSide, QColor(255 - x, 120, x));
        painter.fillRect(area.left(), area.top() + 60, kSide, 8, Qt::white);
        break;
    }
}

// The page as the grid draws it, the first cell's frame behind its picture
// when it is selected.
QImage iconsPage(bool firstSelected)
{
    QImage page(760, 440, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    if (firstSelected)
        painter.fillRect(pictureAt(0).adjusted(-4, -4, 4, 4), kSelectionFrame);
    for (int index = 0; index < 6; ++index) {
        drawPicture(painter, index);
        const QRect picture = pictureAt(index);
        drawWords(painter, picture.left(), picture.bottom() + 9, kSide - 40, Qt::black);
        drawWords(painter, picture.left(), picture.bottom() + 27, 70, QColor(120, 120, 120));
        painter.setPen(QPen(QColor(110, 110, 110), 2));
        painter.drawRect(picture.right() - 18, picture.bottom() + 14, 16, 16);
    }
    return page;
}

// The first-run tip's window: its bubble in the tips' blue with white words
// and close button, the root's black around the bubble's arrow and corners.
void drawTip(QPainter& painter, QPoint topLeft)
{
    const QRect window(topLeft, QSize(280, 80));
    painter.fillRect(window, Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kTipGround));
    painter.drawRoundedRect(window.adjusted(15, 0, 0, 0), 6, 6);
    painter.drawPolygon(QPolygon({window.topLeft() + QPoint(15, 30), window.topLeft() + QPoint(3, 38),
                                  window.topLeft() + QPoint(15, 46)}));
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int line = 0; line < 3; ++line)
        drawWords(painter, window.left() + 30, window.top() + 18 + line * 16, 190, Qt::white);
    painter.setPen(QPen(Qt::white, 2));
    const QPoint close = window.topRight() + QPoint(-18, 18);
    painter.drawLine(close + QPoint(-4, -4), close + QPoint(4, 4));
    painter.drawLine(close + QPoint(-4, 4), close + QPoint(4, -4));
}

struct Screen
{
    const char* name;
    bool firstSelected;
    std::function<void(QPainter&)> over;
};

TEST(desktopPictureCells, eachPictureIsOneCellWhateverElseThePageShows)
{
    const Screen screens[] = {
        {"plain", false, {}},
        {"the first selected", true, {}},
        {"the first selected and under the pointer", true,
         [](QPainter& painter) { painter.fillRect(pictureAt(0), QColor(0, 0, 0, 90)); }},
        // Pointing at the first icon's indicator, over the next pictures'
        // lower corners and the gap between the rows.
        {"a tip over a corner", true, [](QPainter& painter) { drawTip(painter, pictureAt(1).topLeft() + QPoint(100, 120)); }},
        {"a name's tool tip across the gap between the rows", false,
         [](QPainter& painter) {
             const QRect tip(pictureAt(0).left() + 60, pictureAt(0).bottom() + 30, 220, 22);
             painter.fillRect(tip, QColor(255, 255, 220));
             painter.setPen(QColor(118, 118, 118));
             painter.drawRect(tip.adjusted(0, 0, -1, -1));
             drawWords(painter, tip.left() + 6, tip.top() + 6, 190, Qt::black);
         }},
        {"a rule between two columns, down both rows", true,
         [](QPainter& painter) {
             painter.fillRect(pictureAt(0).right() + 11, pictureAt(0).top(), 1, pictureAt(4).bottom() - pictureAt(0).top(),
                              QColor(90, 90, 90));
         }},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        QImage page = iconsPage(screen.firstSelected);
        if (screen.over) {
            QPainter painter(&page);
            screen.over(painter);
        }
        const QList<QRect> cells = findPictureCells(page, kArea, 100, kTipGround);
        ASSERT_EQ(cells.size(), 6);
        for (int index = 0; index < 6; ++index) {
            SCOPED_TRACE(index);
            const QRect picture = index == 0 && screen.firstSelected ? pictureAt(0).adjusted(-4, -4, 4, 4) : pictureAt(index);
            // Its left, top and width as drawn; below a tip only what shows.
            const auto found = std::find_if(cells.begin(), cells.end(), [&](const QRect& cell) {
                return cell.topLeft() == picture.topLeft() && cell.width() == picture.width() && picture.contains(cell);
            });
            EXPECT_NE(found, cells.end()) << "cells: " << [&] {
                QString all;
                for (const QRect& cell : cells)
                    all += QStringLiteral("%1,%2 %3x%4; ").arg(cell.x()).arg(cell.y()).arg(cell.width()).arg(cell.height());
                return all.toStdString();
            }();
        }
    }
}

// The albums page shows one tile, and a page without pictures none: neither
// passes for the album's icons.
TEST(desktopPictureCells, aPageOfOneTileOrOfWordsAloneIsNotSixCells)
{
    QImage albums(760, 440, QImage::Format_RGB32);
    albums.fill(Qt::white);
    QImage words = albums;
    {
        QPainter painter(&albums);
        painter.fillRect(QRect(16, 16, 168, 168), kSelectionFrame);
        painter.fillRect(QRect(20, 20, 160, 160), QColor(30, 30, 30));
        drawWords(painter, 20, 190, 90, Qt::black);
        drawTip(painter, QPoint(300, 330));
    }
    {
        QPainter painter(&words);
        for (int line = 0; line < 20; ++line)
            drawWords(painter, 20, 20 + line * 12, 600, Qt::black);
    }
    EXPECT_EQ(findPictureCells(albums, kArea, 100, kTipGround), QList<QRect>({QRect(16, 16, 168, 168)}));
    EXPECT_EQ(findPictureCells(words, kArea, 100, kTipGround), QList<QRect>());
}

} // namespace
