#include "PCTableView.h"

#include "OBLCellDrawing.h"
#include "PCTableViewDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

PCTableView::PCTableView(QWidget* parent) : QTableView(parent)
{
    setShowGrid(false);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, Qt::transparent);
    colours.setColor(QPalette::HighlightedText, palette().color(QPalette::Text));
    setPalette(colours);
}

void PCTableView::keyPressEvent(QKeyEvent* event)
{
    const bool allowed = m_tableDelegate && m_tableDelegate->keyDown(this, event);
    if (allowed && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PCTableView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        OBLCellDrawing::drawTableBackground(painter, *this, event->rect(), Qt::white, Qt::white, highlightColor());
    }
    QTableView::paintEvent(event);
}
