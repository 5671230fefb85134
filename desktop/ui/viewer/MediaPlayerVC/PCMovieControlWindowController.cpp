#include "PCMovieControlWindowController.h"

#include <QWidget>
#include <QWindow>

PCMovieControlWindowController::PCMovieControlWindowController()
    : m_window(std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint))
{
    m_window->setObjectName(nibName());
    m_window->setAutoFillBackground(true);
    QPalette white = m_window->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(white);
    m_window->setWindowOpacity(WindowOpacity);
    m_window->setMouseTracking(true);
    m_window->resize(m_window->width(), WindowHeight);
}

PCMovieControlWindowController::~PCMovieControlWindowController()
{
    close();
}

void PCMovieControlWindowController::attachAbove(QWidget* parentWindow)
{
    if (!parentWindow)
        return;
    m_window->winId();
    parentWindow->winId();
    if (QWindow* handle = m_window->windowHandle())
        handle->setTransientParent(parentWindow->windowHandle());
}

void PCMovieControlWindowController::close()
{
    if (m_window)
        m_window->hide();
}
