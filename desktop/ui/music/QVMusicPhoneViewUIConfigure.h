#pragma once
// The phone music table's rows: one fixed height, which the playing song's
// scroll position relies on.
#include "QVTableViewController.h"

class QVMusicPhoneViewUIConfigure : public QVTableViewControllerUIConfigure
{
public:
    static constexpr double rowHeight = 30.0;

    double tableViewHeightOfRow(QVTableView*, int) override { return rowHeight; }
    void tableViewWillDisplayCell(QVTableView*, QStyleOptionViewItem*, const QString&, int) override {}
};
