#include "QVUpgradeViewController.h"

QVUpgradeViewController::QVUpgradeViewController() : QVUpgradeViewController(FOTAWindowTraits::upgrade()) {}

QVUpgradeViewController::QVUpgradeViewController(const FOTAWindowTraits& traits) : QVFOTAWindowViewController(traits) {}

bool QVUpgradeViewController::tellDelegateClosed()
{
    if (!m_upgradeDelegate)
        return false;
    m_upgradeDelegate->closeUpgradeVC(*this);
    return true;
}
