#pragma once
// The header of sheet tables: white, a divider line along its bottom, black
// titles, optionally 4 points further in.
#include "OBLHeaderCell.h"

class PCSheetTableHeaderCell : public OBLHeaderCell
{
public:
    explicit PCSheetTableHeaderCell(const QString& title);

    bool needOffset() const { return m_needOffset; }
    void setNeedOffset(bool offset) { m_needOffset = offset; }
    QImage divideImage() const { return m_divideImage; }

    void drawWithFrame(QPainter& painter, const QRectF& frame, bool highlighted) override;
    QRectF titleRect(const QRectF& frame) const;
    std::unique_ptr<OBLHeaderCell> copy() const override;

private:
    QImage m_divideImage;
    bool m_needOffset = false;
};
