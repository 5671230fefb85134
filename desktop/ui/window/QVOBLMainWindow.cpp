#include "QVOBLMainWindow.h"

#include "OBLViewFrame.h"
#include "PCLogControl.h"
#include "PCWindowTitleBar.h"
#include "QVMainViewController.h"
#include "QVPopupToolTipViewController.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>

QVOBLMainWindow::QVOBLMainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orbilo"));
    resize(initialWidth, initialHeight);
    // Files and addresses dragged over the window meet a refusal, not the
    // pages below.
    setAcceptDrops(true);
}

QVOBLMainWindow::~QVOBLMainWindow()
{
    popForbiddenCursor();
    if (m_mainVC && centralWidget() == m_mainVC->view()) {
        takeCentralWidget();
        m_mainVC->releaseViewFromParent();
    }
    m_mainVC.reset();
    m_appDelegate = nullptr;
}

void QVOBLMainWindow::lanuchControl()
{
    PCLogControl::outputLog("QVOBLMainWindow lanuchControl begin");
    m_mainVC = QVMainViewController::sharedQVMainViewController();
    m_mainVC->setLeftOrTopVCOffset(64);
    QWidget* root = m_mainVC->view();
    setCentralWidget(root);
    // The root view has the content's size before the panes are laid in it.
    if (layout())
        layout()->activate();
    m_mainVC->setViewPath();
    center();
    PCLogControl::outputLog("QVOBLMainWindow lanuchControl end");
}

void QVOBLMainWindow::center()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(int(area.x() + (area.width() - width()) * 0.5), int(area.y() + (area.height() - height()) * 0.5));
}

void QVOBLMainWindow::createTitlebarImage(PCWindowTitleBar* titleBar)
{
    if (!titleBar || m_titleBarImageView)
        return;
    m_titleBar = titleBar;
    auto* logo = new QLabel(titleBar); // owned by the title bar
    logo->setObjectName(QStringLiteral("topbar_zelto_logo"));
    logo->setPixmap(QPixmap(QStringLiteral(":/images/topbar_zelto_logo.png")));
    logo->setAlignment(Qt::AlignCenter);
    // Presses go to the bar, which moves the window.
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleBarImageView = logo;
    titleBar->setTitleReplacement(logo);
    titleBar->installEventFilter(this);
    updateTitleBarImageView();
    logo->setVisible(!isFullScreen());
}

void QVOBLMainWindow::updateTitleBarImageView()
{
    if (m_titleBar && m_titleBarImageView)
        m_titleBarImageView->setGeometry(m_titleBar->rect());
}

bool QVOBLMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_titleBar && event->type() == QEvent::Resize)
        updateTitleBarImageView();
    return QMainWindow::eventFilter(watched, event);
}

void QVOBLMainWindow::setBlurred(bool blurred)
{
    if (m_mainVC)
        m_mainVC->setBlurredViewHidden(!blurred);
}

void QVOBLMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_forbiddenCursorPushed) {
        QApplication::setOverrideCursor(Qt::ForbiddenCursor);
        m_forbiddenCursorPushed = true;
    }
    // Taken so that the leave arrives (and the cursor is popped), with no
    // action to drop with.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void QVOBLMainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

void QVOBLMainWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    popForbiddenCursor();
    event->accept();
}

void QVOBLMainWindow::dropEvent(QDropEvent* event)
{
    popForbiddenCursor();
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

void QVOBLMainWindow::popForbiddenCursor()
{
    if (!m_forbiddenCursorPushed)
        return;
    m_forbiddenCursorPushed = false;
    QApplication::restoreOverrideCursor();
}

void QVOBLMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (before.testFlag(Qt::WindowFullScreen) == isFullScreen())
        return;
    if (m_titleBarImageView)
        m_titleBarImageView->setVisible(!isFullScreen());
    if (m_titleBar)
        m_titleBar->update(); // the title shows where the logo was
    QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->shouldChangePointAll();
}
