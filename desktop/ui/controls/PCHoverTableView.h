#pragma once
// A page's list: reports the unselected row under the mouse, clicks, context
// menus and keys to the page's delegate, and draws its selection in the
// highlight colour, leaving out the columns that show their own marks
// ("Indicator", "PlayingImage"). Inside a waterfall view it hands the
// scroll wheel to the waterfall unless isScroll is set.
#include "OBLHoverRows.h"

#include <QTableView>

#include <memory>

class PCSheetTableViewDelegate;
class QMouseEvent;

class PCHoverTableView : public QTableView
{
    Q_OBJECT
public:
    // The model's horizontal header data under this role names a column.
    static constexpr int columnIdentifierRole = Qt::UserRole + 0x4c00;

    explicit PCHoverTableView(QWidget* parent = nullptr);
    ~PCHoverTableView() override;

    PCSheetTableViewDelegate* tableDelegate() const { return m_tableDelegate; }
    void setTableDelegate(PCSheetTableViewDelegate* delegate) { m_tableDelegate = delegate; }

    int hoverRowIndex() const { return m_hover.hoverRowIndex(); }
    void setHoverRowIndex(int row) { m_hover.setHoverRowIndex(row); }
    bool isDragging() const { return m_isDragging; }
    void setIsDragging(bool dragging) { m_isDragging = dragging; }
    bool isScroll() const { return m_isScroll; }
    void setIsScroll(bool scroll) { m_isScroll = scroll; }

    QString columnIdentifier(int column) const;
    static QColor highlightColor();

    using QTableView::selectAll;
    // A menu item goes to the delegate when it takes select-all; anything
    // else selects every row.
    void selectAll(QObject* sender);

    // Checks where the mouse is after the table moved or changed size.
    void updateTrackingAreas();

protected:
    bool viewportEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    // The click that began a drag is over: the page hears of it unless a
    // row drag took it.
    void finishClick();

private:
    void mouseMoved(const QEvent* event, QPoint at);
    void mouseExited(const QEvent* event);
    void apply(const OBLHoverRows::Step& step, const QEvent* event);
    void handlePress(QMouseEvent* event, bool doubleClick);
    qreal excludedColumnsWidth() const;

    struct PendingClick
    {
        int row;
        int column;
        std::unique_ptr<QMouseEvent> event;
    };

    PCSheetTableViewDelegate* m_tableDelegate = nullptr;
    OBLHoverRows m_hover;
    bool m_isDragging = false;
    bool m_isScroll = false;
    std::unique_ptr<PendingClick> m_pendingClick;
};
