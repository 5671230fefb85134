#pragma once
// A text cell that may keep a margin on its right, and whose expansion never
// runs wider than the screen.
#include "OBLTextCell.h"

class QVTextFieldCell : public OBLTextCell
{
    Q_OBJECT
public:
    explicit QVTextFieldCell(QObject* parent = nullptr) : OBLTextCell(parent) {}

    qint64 rightMargin() const { return m_rightMargin; }
    void setRightMargin(qint64 margin) { m_rightMargin = margin; }

    OBLTextAttributes attributes(const QColor& colour) const override;
    // The longest leading part of the text that fits the main screen's width.
    QString expansionString(const QString& text) const override;
    QRectF expansionFrameWithFrame(const QRectF& frame, const QModelIndex& index) const override;

protected:
    void horizontalTitleSpan(const QRectF& frame, qreal& x, qreal& width) const override;

private:
    qint64 m_rightMargin = 0;
};
