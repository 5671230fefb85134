#include "QVUpgradeViewController.h"

QVUpgradeViewController::QVUpgradeViewController() : QVFOTAWindowViewController(FOTAWindowTraits::upgrade()) {}

bool QVUpgradeViewController::tellDelegateClosed()
{
    if (!m_upgradeDelegate)
        return false;
    m_upgradeDelegate->closeUpgradeVC(*this);
    return true;
}
