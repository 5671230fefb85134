#pragma once
// The frames the buttons give themselves when their titles change. Only x
// and width ever change, so the numbers read the same in y-up frames and in
// Qt's geometry; a widget applies the result with toRect().
#include <QRectF>
#include <QSizeF>

#include <optional>

// Title alignments as the interface files number them.
enum PCTextAlignment { PCTextAlignmentLeft = 0, PCTextAlignmentRight = 1, PCTextAlignmentCenter = 2 };

namespace PCButtonGeometry {

Qt::Alignment qtAlignment(int alignment);

// A button that fits itself to a title W wide: none while the frame is more
// than 30 wider than the title (it never shrinks); else W + 30 wide, keeping
// the left edge (align 0), the centre (1) or the right edge (2); any other
// align keeps the frame.
std::optional<QRectF> autoResizedFrame(const QRectF& frame, qreal titleWidth, int align);

// A link fitted to its title tw wide: tw + 3, keeping the left edge, the
// centre or the right edge by the title's alignment.
QRectF linkFrame(const QRectF& frame, qreal titleWidth, int alignment);

// Where a press on a main tab counts: the title's width at its alignment.
QRectF mainTitleRect(qreal titleWidth, const QSizeF& size, int alignment);

// One 20-point line per started line of a title that wraps within the
// control's width less the box.
qreal lineBreakHeight(qreal titleWidth, qreal controlWidth);

} // namespace PCButtonGeometry
