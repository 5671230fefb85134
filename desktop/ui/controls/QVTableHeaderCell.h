#pragma once
// The header of the music tables: no background of its own, black titles in
// the 16-point system font, the sort indicator a little higher.
#include "OBLHeaderCell.h"

class QVTableHeaderCell : public OBLHeaderCell
{
public:
    explicit QVTableHeaderCell(const QString& title);

    // Highlighted or not, the header looks the same.
    void drawWithFrame(QPainter& painter, const QRectF& frame, bool highlighted) override;
    QRectF titleRect(const QRectF& frame) const;
    std::unique_ptr<OBLHeaderCell> copy() const override;
    QColor backgroundColor() const { return m_backgroundColor; }
    Qt::Alignment alignment() const { return m_alignment; }

protected:
    QPointF sortIndicatorShift() const override { return {-10, -5}; }
    bool centresIndicatorVertically() const override { return false; }

private:
    QColor m_backgroundColor;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};
