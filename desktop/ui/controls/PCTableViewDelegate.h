#pragma once
// A plain table's page: it decides which keys the table may act on.
class QAbstractItemView;
class QKeyEvent;

class PCTableViewDelegate
{
public:
    virtual ~PCTableViewDelegate() = default;
    // True lets the up and down arrows move the selection; every other key
    // is consumed whatever the answer.
    virtual bool keyDown(QAbstractItemView* table, QKeyEvent* event) = 0;
};
