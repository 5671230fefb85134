#include "QVUpgradeViewController.h"

#include "FOTADeviceMgr.h"
#include "OBLLocalization.h"

namespace {

QString upgradeText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            QString::fromLatin1(defaultText ? defaultText : key));
}

} // namespace

int QVUpgradeViewController::workMode() const
{
    return FOTADeviceMgr::WorkModeUpdate;
}

QString QVUpgradeViewController::actionTitle() const
{
    return upgradeText("Upgrade");
}

QString QVUpgradeViewController::windowTitle() const
{
    return upgradeText("Upgrade_Window_Title", "Upgrade your phone");
}

bool QVUpgradeViewController::tellDelegateClosed()
{
    if (!m_upgradeDelegate)
        return false;
    m_upgradeDelegate->closeUpgradeVC(*this);
    return true;
}

int QVUpgradeViewController::actionSteps() const
{
    // Its check-in ran when the status said an upgrade is available.
    return FOTAManager::StepDownload | FOTAManager::StepFlash;
}
