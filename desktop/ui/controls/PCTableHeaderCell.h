#pragma once
// The header of the device tables: three-part artwork with rounded ends on
// the first and last columns, white bold titles, and a separator after every
// titled column but the last.
#include "OBLHeaderCell.h"

class PCTableHeaderCell : public OBLHeaderCell
{
public:
    explicit PCTableHeaderCell(const QString& title);

    bool isfirstColumn() const { return m_isfirstColumn; }
    void setIsfirstColumn(bool first) { m_isfirstColumn = first; }
    bool islastColumn() const { return m_islastColumn; }
    void setIslastColumn(bool last) { m_islastColumn = last; }

    void drawWithFrame(QPainter& painter, const QRectF& frame, bool highlighted) override;
    QRectF titleRect(const QRectF& frame) const;
    // Null when the cell draws no separator.
    QRectF separatorRect(const QRectF& frame) const;
    std::unique_ptr<OBLHeaderCell> copy() const override;

private:
    QImage m_seperatorImage;
    QImage m_divideImage;
    QImage m_leftImage;
    QImage m_middleImage;
    QImage m_rightImage;
    bool m_isfirstColumn = false;
    bool m_islastColumn = false;
};
