#include "QVMainViewController.h"

#include "OBLSingleton.h"

#include <QUuid>

QVMainViewController::QVMainViewController() = default;

QVMainViewController::~QVMainViewController() = default;

std::shared_ptr<QVMainViewController> QVMainViewController::sharedQVMainViewController()
{
    return OBLSingleton<QVMainViewController>::instance();
}

void QVMainViewController::systemWillWake()
{
    // The MTP storage notice and the device manager's wake-up handling come
    // with the device manager; until then a wake needs nothing here.
}

bool QVMainViewController::setViewPath()
{
    return false;
}

QString QVMainViewController::createUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
