#include "QVOBLSplashWindowController.h"

#include "QVOBLSplashViewController.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

namespace {

// The splash's window: its clicks and keys go to the controller; dragging
// its background moves it.
class SplashWindow : public QWidget
{
public:
    explicit SplashWindow(QVOBLSplashWindowController* controller)
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_controller(controller)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        m_controller->mouseDown();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            move(event->globalPosition().toPoint() - m_dragOffset);
    }
    void keyPressEvent(QKeyEvent* event) override { m_controller->keyDown(event->key()); }

private:
    QVOBLSplashWindowController* m_controller;
    QPoint m_dragOffset;
};

} // namespace

QVOBLSplashWindowController::QVOBLSplashWindowController() : m_window(std::make_unique<SplashWindow>(this))
{
    windowDidLoad();
}

QVOBLSplashWindowController::~QVOBLSplashWindowController()
{
    if (m_splashVC)
        m_splashVC->releaseViewFromParent();
}

void QVOBLSplashWindowController::windowDidLoad()
{
    // Invisible until placed, so that it never shows at a wrong place.
    m_window->setWindowOpacity(0.0);
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    // Hiding or closing the splash never counts as the last window closing.
    m_window->setAttribute(Qt::WA_QuitOnClose, false);
    m_window->setFocusPolicy(Qt::StrongFocus);
}

void QVOBLSplashWindowController::setSplashVC(std::shared_ptr<QVOBLSplashViewController> controller)
{
    if (m_splashVC && m_splashVC != controller)
        m_splashVC->releaseViewFromParent();
    m_splashVC = std::move(controller);
}

void QVOBLSplashWindowController::center()
{
    if (!m_splashVC)
        setSplashVC(OBLViewController::make<QVOBLSplashViewController>());
    QWidget* splash = m_splashVC->view();
    splash->setParent(m_window.get());
    splash->move(0, 0);
    splash->show();
    const QSize size = splash->size();
    QRect frame(QPoint(0, 0), size);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        frame.moveTo(int(area.x() + (area.width() - size.width()) * 0.5),
                     int(area.y() + (area.height() - size.height()) * 0.5));
    }
    m_window->setGeometry(frame);
    m_window->show();
    m_window->setWindowOpacity(1.0);
}

void QVOBLSplashWindowController::showWindow()
{
    center();
    m_window->raise();
    m_window->activateWindow();
}

void QVOBLSplashWindowController::runSplashWindow(bool about)
{
    m_isAbout = about;
    m_window->setWindowModality(Qt::ApplicationModal);
    showWindow();
}

void QVOBLSplashWindowController::endSplashWindow()
{
    m_window->setWindowModality(Qt::NonModal);
    m_window->close();
}

void QVOBLSplashWindowController::hide()
{
    m_window->hide();
}

void QVOBLSplashWindowController::close()
{
    m_window->close();
}

void QVOBLSplashWindowController::mouseDown()
{
    if (m_isAbout)
        endSplashWindow();
}

void QVOBLSplashWindowController::keyDown(int key)
{
    if (m_isAbout && key == Qt::Key_Escape)
        endSplashWindow();
}
