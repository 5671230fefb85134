#pragma once
// What the first-run tips need of the page in the media column: which
// browser it is, how many items it shows, and where the second tip points
// for the item at the top of its scrolled list. The music and gallery
// browsers (and the photo and video icons view) implement it; any other
// page has no tips.
#include <QPointF>
#include <QtGlobal>

#include <optional>

class QVToolTipBrowser
{
public:
    enum class Kind { Music, Gallery, PhotoIcons };

    virtual ~QVToolTipBrowser() = default;

    virtual Kind toolTipBrowserKind() const = 0;
    // The items shown now: the song list's songs, else the collection's items.
    virtual qint64 toolTipItemCount() const = 0;
    // The second tip's point for the item at rowIndex, in the window's
    // coordinates; none where the page has nothing to point at.
    virtual std::optional<QPointF> toolTip2Anchor(qint64 rowIndex) const = 0;
};
