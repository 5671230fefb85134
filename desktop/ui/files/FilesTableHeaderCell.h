#pragma once
// The Files outline's column header: white, the title in black 16-pixel
// type, the sort images of the first sort key. Tag 2 lays the title out
// right-aligned (the size column).
#include "OBLHeaderCell.h"

class FilesTableHeaderCell : public OBLHeaderCell
{
public:
    explicit FilesTableHeaderCell(const QString& title);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    void drawWithFrame(QPainter& painter, const QRectF& frame, bool highlighted) override;
    // Where the title is drawn in a section of that frame.
    QRectF titleRect(const QRectF& frame) const;
    std::unique_ptr<OBLHeaderCell> copy() const override;

protected:
    QPointF sortIndicatorShift() const override;
    bool centresIndicatorVertically() const override { return false; }

private:
    int m_tag = 0;
};
