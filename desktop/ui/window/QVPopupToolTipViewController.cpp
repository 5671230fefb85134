#include "QVPopupToolTipViewController.h"

#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "QVToolTipViewController.h"

#include <QWidget>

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

bool QVPopupToolTipViewController::showingToolTip2() const
{
    return m_toolTipVC2 || m_toolTipWindow2;
}

void QVPopupToolTipViewController::closeToolTipVC2()
{
    PCLogControl::outputLog("close toolTip2");
    if (m_toolTipWindow2)
        m_toolTipWindow2->close();
    if (m_toolTipVC2)
        m_toolTipVC2->setToolTipDelegate(nullptr);
    m_toolTipVC2.reset();
    m_toolTipWindow2.clear();
    m_toolTip2Point = QPointF(0, 0);
}

void QVPopupToolTipViewController::setToolTip2(std::shared_ptr<QVToolTipViewController> controller, QWidget* window,
                                                QPointF point)
{
    m_toolTipVC2 = std::move(controller);
    m_toolTipWindow2 = window;
    m_toolTip2Point = point;
}
