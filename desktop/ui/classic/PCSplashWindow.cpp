#include "PCSplashWindow.h"

#include <QKeyEvent>

PCSplashWindow::PCSplashWindow(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
}

void PCSplashWindow::mousePressEvent(QMouseEvent*)
{
    if (m_isAbout)
        endSplashWindow();
}

void PCSplashWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_isAbout && event->key() == Qt::Key_Escape)
        endSplashWindow();
}

void PCSplashWindow::endSplashWindow()
{
    if (m_endSplashWindow)
        m_endSplashWindow();
}
