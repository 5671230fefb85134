#include "QVOBLAboutViewController.h"

#include "DCCommonUtility.h"
#include "QVMainViewController.h"

#include <QWidget>

QVOBLAboutViewController::QVOBLAboutViewController()
{
    setUuid(DCCommonUtility::createUUID());
}

std::unique_ptr<QWidget> QVOBLAboutViewController::loadView()
{
    return m_fields.makeView(false);
}

void QVOBLAboutViewController::help()
{
    QVOBLSplashFields::openHelp();
}
