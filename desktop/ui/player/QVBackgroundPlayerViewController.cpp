#include "QVBackgroundPlayerViewController.h"

#include <QWidget>

std::unique_ptr<QWidget> QVBackgroundPlayerViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("backgroundPlayerView"));
    view->setAutoFillBackground(true);
    QPalette white = view->palette();
    white.setColor(QPalette::Window, Qt::white);
    view->setPalette(white);
    return view;
}
