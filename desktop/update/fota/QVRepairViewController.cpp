#include "QVRepairViewController.h"

#include "FOTADeviceMgr.h"
#include "OBLLocalization.h"

namespace {

QString repairText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            QString::fromLatin1(defaultText ? defaultText : key));
}

} // namespace

int QVRepairViewController::workMode() const
{
    return FOTADeviceMgr::WorkModeRepair;
}

QString QVRepairViewController::actionTitle() const
{
    return repairText("Repair");
}

QString QVRepairViewController::windowTitle() const
{
    return repairText("Repair_Window_Title", "Repair your phone");
}

bool QVRepairViewController::tellDelegateClosed()
{
    if (!m_repairDelegate)
        return false;
    m_repairDelegate->closeRepairVC(*this);
    return true;
}

int QVRepairViewController::actionSteps() const
{
    // A repair checks the phone in again, in repair mode.
    return FOTAManager::StepCheckIn | FOTAManager::StepDownload | FOTAManager::StepFlash;
}
