#pragma once
// The track table's rows: 30 points each, as the detail page's row
// positions and heights count them.
#include "QVTableViewController.h"

class QVMusicListTVUIConfigure : public QVTableViewControllerUIConfigure
{
public:
    static constexpr double rowHeight = 30.0;
    double tableViewHeightOfRow(QVTableView*, int) override { return rowHeight; }
};
