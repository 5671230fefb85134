#include "QVPopupToolTipViewController.h"

#include "OBLSingleton.h"

QVPopupToolTipViewController::QVPopupToolTipViewController() = default;

QVPopupToolTipViewController::~QVPopupToolTipViewController() = default;

std::shared_ptr<QVPopupToolTipViewController> QVPopupToolTipViewController::sharedQVPopupToolTipViewController()
{
    return OBLSingleton<QVPopupToolTipViewController>::instance();
}

std::shared_ptr<QVPopupToolTipViewController> QVPopupToolTipViewController::makeSingleton()
{
    return OBLViewController::make<QVPopupToolTipViewController>();
}
