#pragma once
// The text cell of the device tables: the whole cell width, the table's own
// selection.
#include "OBLTextCell.h"

class PCTableItemCell : public OBLTextCell
{
    Q_OBJECT
public:
    explicit PCTableItemCell(QObject* parent = nullptr) : OBLTextCell(parent) {}
};
