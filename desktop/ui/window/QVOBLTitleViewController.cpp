#include "QVOBLTitleViewController.h"

#include <QPalette>
#include <QWidget>

QVOBLTitleViewController::QVOBLTitleViewController() = default;

QVOBLTitleViewController::~QVOBLTitleViewController() = default;

std::unique_ptr<QWidget> QVOBLTitleViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    view->setPalette(palette);
    return view;
}
