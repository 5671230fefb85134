#pragma once
// A plain table whose page decides which keys it may act on: only the up
// and down arrows, and only when the delegate agrees. White rows, a pale
// blue selection.
#include <QTableView>

class PCTableViewDelegate;

class PCTableView : public QTableView
{
    Q_OBJECT
public:
    explicit PCTableView(QWidget* parent = nullptr);

    PCTableViewDelegate* tableDelegate() const { return m_tableDelegate; }
    void setTableDelegate(PCTableViewDelegate* delegate) { m_tableDelegate = delegate; }

    static QColor highlightColor() { return QColor(229, 246, 255); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PCTableViewDelegate* m_tableDelegate = nullptr;
};
