#include "PCSheetTableView.h"

#include "OBLCellDrawing.h"
#include "PCSheetTableViewDelegate.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

PCSheetTableView::PCSheetTableView(QWidget* parent) : QTableView(parent)
{
    setShowGrid(false);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, Qt::transparent);
    colours.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(colours);
}

void PCSheetTableView::keyPressEvent(QKeyEvent* event)
{
    if (m_tableDelegate && m_tableDelegate->keyDown(this, event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void PCSheetTableView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = m_tableDelegate ? m_tableDelegate->contextMenu(this, rowAt(event->pos().y())) : nullptr;
    if (menu)
        menu->popup(event->globalPos());
    event->accept();
}

void PCSheetTableView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        OBLCellDrawing::drawTableBackground(painter, *this, event->rect(), Qt::white, QColor(240, 240, 240),
                                            OBLCellDrawing::highlightColour());
    }
    QTableView::paintEvent(event);
}
