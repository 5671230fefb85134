#include "QVOBLSplashWindowController.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

QVOBLSplashWindowController::QVOBLSplashWindowController()
    : m_window(std::make_unique<QWidget>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint))
{
    auto* layout = new QVBoxLayout(m_window.get()); // owned by the window
    auto* title = new QLabel(QStringLiteral("Orbilo"), m_window.get());
    QFont font = title->font();
    font.setPointSize(28);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_window->resize(420, 260);
    // Hiding or closing the splash never counts as the last window closing.
    m_window->setAttribute(Qt::WA_QuitOnClose, false);
}

QVOBLSplashWindowController::~QVOBLSplashWindowController() = default;

void QVOBLSplashWindowController::showWindow()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void QVOBLSplashWindowController::hide()
{
    m_window->hide();
}

void QVOBLSplashWindowController::close()
{
    m_window->close();
}
