#include "PCModalWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

PCModalWindow::PCModalWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(1.0);
    center();
}

void PCModalWindow::center()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect whole = screen->geometry();
    move(whole.x() + (whole.width() - width()) / 2, whole.y() + (whole.height() - height()) / 2);
}

void PCModalWindow::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (event->key() == Qt::Key_Return && m_ok)
        m_ok();
    else if (event->key() == Qt::Key_Escape && m_cancel)
        m_cancel();
}

void PCModalWindow::mousePressEvent(QMouseEvent* event)
{
    m_dragging = event->button() == Qt::LeftButton;
    m_dragFrom = event->globalPosition().toPoint() - pos();
    QDialog::mousePressEvent(event);
}

void PCModalWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragFrom);
    QDialog::mouseMoveEvent(event);
}
