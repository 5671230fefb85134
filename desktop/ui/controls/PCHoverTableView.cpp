#include "PCHoverTableView.h"

#include "OBLCellDrawing.h"
#include "OBLWaterfallForwarding.h"
#include "PCSheetTableViewDelegate.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>

PCHoverTableView::PCHoverTableView(QWidget* parent) : QTableView(parent)
{
    setMouseTracking(true);
    setShowGrid(false);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The table paints the selection itself, under the cells.
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, Qt::transparent);
    colours.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(colours);
}

PCHoverTableView::~PCHoverTableView() = default;

QString PCHoverTableView::columnIdentifier(int column) const
{
    if (column < 0 || !model())
        return {};
    return model()->headerData(column, Qt::Horizontal, columnIdentifierRole).toString();
}

QColor PCHoverTableView::highlightColor()
{
    return OBLCellDrawing::highlightColour();
}

void PCHoverTableView::selectAll(QObject* sender)
{
    if (sender && sender->metaObject() == &QAction::staticMetaObject && m_tableDelegate
        && m_tableDelegate->answersTableSelectAll()) {
        m_tableDelegate->tableSelectAll(sender);
        return;
    }
    QTableView::selectAll();
}

void PCHoverTableView::updateTrackingAreas()
{
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(at))
        mouseMoved(nullptr, at);
    else
        mouseExited(nullptr);
}

bool PCHoverTableView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        mouseExited(event);
    else if (event->type() == QEvent::Enter)
        mouseMoved(nullptr, viewport()->mapFromGlobal(QCursor::pos()));
    return QTableView::viewportEvent(event);
}

void PCHoverTableView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        mouseMoved(event, event->position().toPoint());
    QTableView::mouseMoveEvent(event);
}

void PCHoverTableView::mouseMoved(const QEvent* event, QPoint at)
{
    const int row = rowAt(at.y());
    apply(m_hover.mouseMoved(row, [this](int r) { return selectionModel() && selectionModel()->isRowSelected(r, rootIndex()); }),
          event);
}

void PCHoverTableView::mouseExited(const QEvent* event)
{
    apply(m_hover.mouseExited([this](int r) { return selectionModel() && selectionModel()->isRowSelected(r, rootIndex()); }),
          event);
}

void PCHoverTableView::apply(const OBLHoverRows::Step& step, const QEvent* event)
{
    if (step.exited >= 0 && m_tableDelegate)
        m_tableDelegate->tableViewMouseExit(this, step.exited, event);
    if (step.moved >= 0 && m_tableDelegate)
        m_tableDelegate->tableViewMouseMove(this, step.moved, event);
    for (int row : step.redisplay)
        viewport()->update(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
}

void PCHoverTableView::mousePressEvent(QMouseEvent* event)
{
    handlePress(event, false);
}

void PCHoverTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    handlePress(event, true);
}

void PCHoverTableView::handlePress(QMouseEvent* event, bool doubleClick)
{
    const auto ownHandling = [&] {
        if (doubleClick)
            QTableView::mouseDoubleClickEvent(event);
        else
            QTableView::mousePressEvent(event);
    };
    // A right click asks for the context menu and leaves the selection alone.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    const int column = columnAt(at.x());
    if (columnIdentifier(column) == QLatin1String("Indicator")) {
        if (m_tableDelegate)
            m_tableDelegate->tableViewMouseDown(this, row, column);
        event->accept();
        return;
    }
    if (!m_tableDelegate || !m_tableDelegate->answersGerenalMouseDown()) {
        ownHandling();
        return;
    }
    if (row < 0 || column < 0) {
        clearSelection();
        m_pendingClick = std::make_unique<PendingClick>(PendingClick{row, column, std::unique_ptr<QMouseEvent>(event->clone())});
        finishClick();
        event->accept();
        return;
    }
    // The page hears of the click once it is over (the release, or the end
    // of the drag it began), as the table's own handling runs until then.
    m_pendingClick = std::make_unique<PendingClick>(PendingClick{row, column, std::unique_ptr<QMouseEvent>(event->clone())});
    ownHandling();
}

void PCHoverTableView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    finishClick();
}

void PCHoverTableView::finishClick()
{
    const std::unique_ptr<PendingClick> click = std::move(m_pendingClick);
    if (!click)
        return;
    if (!m_isDragging && m_tableDelegate)
        m_tableDelegate->tableViewGerenalMouseDown(this, click->row, click->column, click->event.get());
    m_isDragging = false;
}

void PCHoverTableView::startDrag(Qt::DropActions supportedActions)
{
    QTableView::startDrag(supportedActions);
    finishClick();
}

void PCHoverTableView::wheelEvent(QWheelEvent* event)
{
    mouseExited(event);
    if (!m_isScroll && OBLWaterfallForwarding::forwardWheel(this, event))
        return;
    QTableView::wheelEvent(event);
}

void PCHoverTableView::keyPressEvent(QKeyEvent* event)
{
    if (m_tableDelegate)
        m_tableDelegate->keyDown(this, event);
    event->accept();
}

void PCHoverTableView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = m_tableDelegate ? m_tableDelegate->contextMenu(this, rowAt(event->pos().y())) : nullptr;
    if (menu)
        menu->popup(event->globalPos());
    event->accept();
}

qreal PCHoverTableView::excludedColumnsWidth() const
{
    qreal width = 0;
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    for (int column = 0; column < columns; ++column) {
        const QString identifier = columnIdentifier(column);
        if ((identifier == QLatin1String("Indicator") || identifier == QLatin1String("PlayingImage"))
            && !isColumnHidden(column))
            width += columnWidth(column);
    }
    return width;
}

void PCHoverTableView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        OBLCellDrawing::drawTableBackground(painter, *this, event->rect(), QColor(), QColor(), highlightColor(),
                                            excludedColumnsWidth());
    }
    QTableView::paintEvent(event);
}

void PCHoverTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (isVisible())
        updateTrackingAreas();
}

void PCHoverTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    updateTrackingAreas();
}
