#include "QVWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

QVWindow::QVWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(1.0);
}

void QVWindow::center()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect whole = screen->geometry();
    move(whole.x() + (whole.width() - width()) / 2, whole.y() + (whole.height() - height()) / 2);
}

void QVWindow::mousePressEvent(QMouseEvent* event)
{
    m_dragging = event->button() == Qt::LeftButton;
    m_dragFrom = event->globalPosition().toPoint() - pos();
    QDialog::mousePressEvent(event);
}

void QVWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragFrom);
    QDialog::mouseMoveEvent(event);
}
