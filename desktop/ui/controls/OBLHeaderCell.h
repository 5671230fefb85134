#pragma once
// What the three header cells share: a title in a font and colour, the
// ascending and descending images, and the one sort indicator drawn for the
// primary sort key only. A header view paints each section through its
// cell (PCTableHeaderView). Frames are the section's rectangle (y down).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;

class OBLHeaderCell
{
public:
    explicit OBLHeaderCell(const QString& title);
    virtual ~OBLHeaderCell();
    OBLHeaderCell(const OBLHeaderCell&) = default;
    OBLHeaderCell& operator=(const OBLHeaderCell&) = default;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& colour) { m_textColor = colour; }
    QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    // Which side of its section the title keeps: the side of the column's
    // values, so a header stands over them.
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(Qt::Alignment alignment) { m_titleAlignment = alignment; }

    QImage ascendingImage() const { return m_ascendingImage; }
    QImage descendingImage() const { return m_descendingImage; }

    virtual void drawWithFrame(QPainter& painter, const QRectF& frame, bool highlighted) = 0;
    // Priority 0 is the primary sort key; any other draws nothing.
    void drawSortIndicatorWithFrame(QPainter& painter, const QRectF& frame, bool ascending, int priority) const;
    // Where the indicator sits before the cell's shift: a 9-point square
    // 5 points in from the right end, centred vertically.
    static QRectF sortIndicatorRectForBounds(const QRectF& frame);
    // Where this cell draws its indicator image.
    QRectF sortIndicatorImageRect(const QRectF& frame) const;

    virtual std::unique_ptr<OBLHeaderCell> copy() const = 0;

protected:
    virtual QPointF sortIndicatorShift() const { return {-10, 0}; }
    virtual bool centresIndicatorVertically() const { return true; }
    // The title on one line, cut at the tail, on its side of the rectangle.
    void drawInterior(QPainter& painter, const QRectF& rect) const;
    qreal titleHeight() const;

    QImage m_ascendingImage;
    QImage m_descendingImage;

private:
    QString m_title;
    QColor m_textColor = Qt::black;
    QFont m_font;
    Qt::Alignment m_titleAlignment = Qt::AlignLeft;
};
