#include "QVRepairViewController.h"

QVRepairViewController::QVRepairViewController() : QVRepairViewController(FOTAWindowTraits::repair()) {}

QVRepairViewController::QVRepairViewController(const FOTAWindowTraits& traits) : QVFOTAWindowViewController(traits) {}

bool QVRepairViewController::tellDelegateClosed()
{
    if (!m_repairDelegate)
        return false;
    m_repairDelegate->closeRepairVC(*this);
    return true;
}
