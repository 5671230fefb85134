#include "QVRepairViewController.h"

QVRepairViewController::QVRepairViewController() : QVFOTAWindowViewController(FOTAWindowTraits::repair()) {}

bool QVRepairViewController::tellDelegateClosed()
{
    if (!m_repairDelegate)
        return false;
    m_repairDelegate->closeRepairVC(*this);
    return true;
}
