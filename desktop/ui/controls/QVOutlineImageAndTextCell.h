#pragma once
// The name cell of the navigation trees: an icon, the node's title, and for
// nodes with children an arrow right after the title. A long title is
// shortened (and offered whole as an expansion); a click on the arrow is
// reported by a hit-test bit of its own, from which the tree toggles the
// node.
//
// The icon and arrow are the cell's, or the row's where the model gives
// them (decoration role for the icon, disclosureImageRole for the arrow: a
// null image there means no arrow). Rectangles are in the outline's viewport.
#include "OBLTextCell.h"

#include <QImage>

class QVOutlineImageAndTextCell : public OBLTextCell
{
    Q_OBJECT
public:
    static constexpr int disclosureImageRole = Qt::UserRole + 0x4c01;
    // Added to the trackable-area result by a click on the arrow.
    static constexpr int disclosureHit = 0x10000;

    explicit QVOutlineImageAndTextCell(QObject* parent = nullptr);

    QImage leftImage() const { return m_leftImage; }
    void setLeftImage(const QImage& image) { m_leftImage = image; }
    // A null image removes the arrow.
    QImage disclosureImage() const { return m_disclosureImage; }
    void setDisclosureImage(const QImage& image) { m_disclosureImage = image; }

    // The icon's strip at the left (a zero rectangle 9 wide without an icon).
    QRectF leftImageFrame(const QRectF& frame) const;
    // The title's frame leaving room for an arrow of the reserve's width;
    // records whether the title had to be shortened.
    QRectF titleFrame(const QRectF& frame, const QModelIndex& index, qreal reserve) const;
    // The title's frame with no room kept; leaves the record alone.
    QRectF titleFrame(const QRectF& frame, const QModelIndex& index) const;
    QRectF disclosureFrameForFrame(const QRectF& frame, const QModelIndex& index) const;
    // Whether the last title layout shortened the title.
    bool isTruncates() const { return m_isTruncates; }
    QSizeF cellSize(const QModelIndex& index) const;

    QRectF titleRectForBounds(const QRectF& frame, const QModelIndex& index) const override;
    OBLTextAttributes attributes(const QColor& colour) const override;
    QRectF expansionFrameWithFrame(const QRectF& frame, const QModelIndex& index) const override;
    int hitTestForEvent(const QPointF& point, const QRectF& frame, const QModelIndex& index,
                        bool highlighted) const override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Takes the row's icon and arrow where the model gives them.
    void prepare(const QModelIndex& index) const;
    qreal leftStripWidth() const;
    QSizeF titleSize(const QModelIndex& index) const;

    mutable QImage m_leftImage;
    mutable QImage m_disclosureImage;
    mutable bool m_isTruncates = false;
};
