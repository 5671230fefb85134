#pragma once
// The text cell of the song tables: its title rectangle hugs the text, so
// that a click beside the text of an unselected row is the cell's own
// (trackable) and a click on the text of a selected row may edit it.
#include "QVTextFieldCell.h"

class QVSongTextFieldCell : public QVTextFieldCell
{
    Q_OBJECT
public:
    explicit QVSongTextFieldCell(QObject* parent = nullptr) : QVTextFieldCell(parent) {}

    QRectF titleRectForBounds(const QRectF& frame, const QModelIndex& index) const override;
    int hitTestForEvent(const QPointF& point, const QRectF& frame, const QModelIndex& index,
                        bool highlighted) const override;
};
