#pragma once
// A hover-table text cell that takes the mouse itself (the trackable area)
// while its row is not selected.
#include "PCTextFieldCell.h"

class QVTrackableCell : public PCTextFieldCell
{
    Q_OBJECT
public:
    explicit QVTrackableCell(QObject* parent = nullptr) : PCTextFieldCell(parent) {}

    int hitTestForEvent(const QPointF& point, const QRectF& frame, const QModelIndex& index,
                        bool highlighted) const override;
};
