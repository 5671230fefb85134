#pragma once
// The table of sheets and dialogs: white and light grey row bands, the
// highlight colour for selected rows, and keys offered to the delegate first.
#include <QTableView>

class PCSheetTableViewDelegate;

class PCSheetTableView : public QTableView
{
    Q_OBJECT
public:
    explicit PCSheetTableView(QWidget* parent = nullptr);

    PCSheetTableViewDelegate* tableDelegate() const { return m_tableDelegate; }
    void setTableDelegate(PCSheetTableViewDelegate* delegate) { m_tableDelegate = delegate; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PCSheetTableViewDelegate* m_tableDelegate = nullptr;
};
