#pragma once
// The picture cells a grid of pictures shows on a screen grab, as the run
// tests read an icons page: each picture (with the selection's frame around
// it, if it is selected) as one block, whatever else stands on the page.
#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>

#include <cstdlib>
#include <vector>

namespace runscript {

// The blocks of solid ink in the area at least the side long both ways,
// found row band by row band, then column run by column run within each
// band, each block then trimmed to its own rows.
//
// Ink is a pixel far from the page's white, but not the tips' ground: a tip
// is no picture, and where one stands over a cell the rest of the cell still
// shows. Solid ink lies in runs of ink at least kSolid long both across and
// down, as a picture's pixels do; words, icons drawn in lines, a tool tip's
// border or any thin rule do not, so none of them joins two bands or two
// columns of pictures, nor counts as a cell. A selection frame's strips lie
// against their picture, so they are solid with it and the frame belongs to
// its cell. A run bridges a picture's white stripes.
inline QList<QRect> findPictureCells(const QImage& image, const QRect& area, int side, QRgb tipGround)
{
    constexpr int kSolid = 20; // longer than a letter is tall, shorter than a thumbnail's stripe
    constexpr int kBridge = 12;
    const QRect within = area & image.rect();
    const int width = within.width(), height = within.height();
    if (width <= 0 || height <= 0)
        return {};
    std::vector<char> ink(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(within.left() + x, within.top() + y);
            const bool far = 765 - qRed(pixel) - qGreen(pixel) - qBlue(pixel) > 60;
            const bool tip = std::abs(qRed(pixel) - qRed(tipGround)) + std::abs(qGreen(pixel) - qGreen(tipGround))
                                 + std::abs(qBlue(pixel) - qBlue(tipGround))
                             <= 6;
            ink[std::size_t(y) * width + x] = far && !tip;
        }
    }
    // Each ink pixel's run length along one line of pixels, stepping by step.
    const auto runLengths = [&](int lines, int length, int lineStep, int step) {
        std::vector<int> lengths(ink.size(), 0);
        for (int line = 0; line < lines; ++line) {
            int start = 0;
            while (start < length) {
                if (!ink[std::size_t(line) * lineStep + std::size_t(start) * step]) {
                    ++start;
                    continue;
                }
                int end = start;
                while (end < length && ink[std::size_t(line) * lineStep + std::size_t(end) * step])
                    ++end;
                for (int at = start; at < end; ++at)
                    lengths[std::size_t(line) * lineStep + std::size_t(at) * step] = end - start;
                start = end;
            }
        }
        return lengths;
    };
    const std::vector<int> across = runLengths(height, width, width, 1);
    const std::vector<int> down = runLengths(width, height, 1, width);
    const auto solid = [&](int x, int y) {
        const std::size_t at = std::size_t(y) * width + x;
        return across[at] >= kSolid && down[at] >= kSolid;
    };
    const auto solidIn = [&](int x0, int x1, int y0, int y1) {
        int count = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x)
                count += solid(x, y);
        }
        return count;
    };
    // Runs of true, bridging gaps no longer than the bridge.
    const auto runs = [](const QList<bool>& marks) {
        QList<QPair<int, int>> found;
        int start = -1, last = -1;
        for (int i = 0; i < marks.size(); ++i) {
            if (!marks[i])
                continue;
            if (start >= 0 && i - last > kBridge) {
                found.append({start, last});
                start = -1;
            }
            if (start < 0)
                start = i;
            last = i;
        }
        if (start >= 0)
            found.append({start, last});
        return found;
    };
    QList<bool> rowMarks;
    for (int y = 0; y < height; ++y)
        rowMarks.append(solidIn(0, width - 1, y, y) >= side / 3);
    QList<QRect> cells;
    for (const auto& band : runs(rowMarks)) {
        if (band.second - band.first + 1 < side)
            continue;
        QList<bool> columnMarks;
        for (int x = 0; x < width; ++x)
            columnMarks.append(solidIn(x, x, band.first, band.second) >= (band.second - band.first + 1) / 4);
        for (const auto& run : runs(columnMarks)) {
            if (run.second - run.first + 1 < side)
                continue;
            // The block's own rows: a neighbour's frame or a taller picture
            // beside it widens the band, not the block.
            QList<bool> ownRows;
            for (int y = band.first; y <= band.second; ++y)
                ownRows.append(solidIn(run.first, run.second, y, y) >= (run.second - run.first + 1) / 3);
            for (const auto& rows : runs(ownRows)) {
                if (rows.second - rows.first + 1 >= side)
                    cells.append(QRect(QPoint(within.left() + run.first, within.top() + band.first + rows.first),
                                       QPoint(within.left() + run.second, within.top() + band.first + rows.second)));
            }
        }
    }
    return cells;
}

} // namespace runscript
