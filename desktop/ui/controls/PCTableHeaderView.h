#pragma once
// A table's column header whose sections are drawn by header cells, one per
// column; a section without a cell is drawn as usual.
#include <QHeaderView>

#include <map>
#include <memory>

class OBLHeaderCell;

class PCTableHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit PCTableHeaderView(QWidget* parent = nullptr);
    ~PCTableHeaderView() override;

    void setHeaderCell(int logicalIndex, std::unique_ptr<OBLHeaderCell> cell);
    OBLHeaderCell* headerCell(int logicalIndex) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    std::map<int, std::unique_ptr<OBLHeaderCell>> m_cells;
};
