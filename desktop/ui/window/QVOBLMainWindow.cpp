#include "QVOBLMainWindow.h"

#include "QVMainViewController.h"

#include <QGraphicsBlurEffect>
#include <QGuiApplication>
#include <QScreen>

QVOBLMainWindow::QVOBLMainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orbilo"));
    resize(1024, 680);
}

QVOBLMainWindow::~QVOBLMainWindow()
{
    // The main view controller keeps its view.
    if (centralWidget())
        QVMainViewController::sharedQVMainViewController()->releaseViewFromParent();
}

void QVOBLMainWindow::lanuchControl()
{
    const auto mainViewController = QVMainViewController::sharedQVMainViewController();
    setCentralWidget(mainViewController->view());
    mainViewController->setViewPath();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void QVOBLMainWindow::setBlurred(bool blurred)
{
    QWidget* content = centralWidget();
    if (!content)
        return;
    if (blurred && !content->graphicsEffect())
        content->setGraphicsEffect(new QGraphicsBlurEffect(content)); // the widget takes it
    else if (!blurred && content->graphicsEffect())
        content->setGraphicsEffect(nullptr);
}
