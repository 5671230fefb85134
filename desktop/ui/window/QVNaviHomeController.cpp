#include "QVNaviHomeController.h"

#include "OBLLocalization.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "QVNaviHomeDataManager.h"
#include "QVOutlineView.h"
#include "QVViewPathMgr.h"

namespace {

QVariantMap row(const QString& id, const char* titleKey, const QStringList& icons)
{
    return {{QStringLiteral("nodeId"), id},
            {QStringLiteral("nodeTitle"), OBLLocalization::localizedString(QString::fromLatin1(titleKey))},
            {QStringLiteral("nodeIcons"), icons},
            {QStringLiteral("viewPath"), id}};
}

QVariantMap transferRow()
{
    return row(NAVI_NODEID_HOME_TRANSFER, "Transfer_And_Backup",
               {QStringLiteral("transfer_disable"), QStringLiteral("transfer_normal"), QStringLiteral("transfer_hover")});
}

QVariantMap settingsRow()
{
    return row(NAVI_NODEID_HOME_SETTINGS, "Sync_Settings",
               {QStringLiteral("settings_disable"), QStringLiteral("settings_normal"), QStringLiteral("settings_hover")});
}

// Where processing must not go on: the path names a Home row that every
// Home tree has. Logged and survived: the path is left as it is.
void internalAssertion(const char* description)
{
    PCLogControl::outputLog("*** Assertion failure in -[QVNaviHomeController handleViewPathError], "
                            "LeftNaviVCAndPropertyVC/QVNaviHomeController: %s",
                            description);
}

} // namespace

QVNaviHomeController::QVNaviHomeController()
{
    setViewName(QStringLiteral("NaviHome"));
    initOutlineNodes();
}

void QVNaviHomeController::initOutlineNodes()
{
    auto root = std::make_shared<QVOutlineBaseNode>();
    root->addChild(QVOutlineBaseNode::initWithDictionary(
        row(NAVI_NODEID_HOME_SUMMARY, "Summary",
            {QStringLiteral(""), QStringLiteral("summary_normal"), QStringLiteral("summary_hover")})));
    setRootNode(root);
}

qint64 QVNaviHomeController::getMaskedLevel1KeyCode()
{
    return QVViewPathMgr::sharedQVViewPathMgr()->level1KeyCode() & 0x190;
}

QVOutlineBaseNodePtr QVNaviHomeController::getItemForViewPath()
{
    switch (getMaskedLevel1KeyCode()) {
    case 0:
    case 128:
        return objectAtViewPaths({NAVI_NODEID_HOME_SUMMARY});
    case 16:
        return objectAtViewPaths({NAVI_NODEID_HOME_SETTINGS});
    case 256:
        return objectAtViewPaths({NAVI_NODEID_HOME_TRANSFER});
    default:
        return {};
    }
}

QVNaviViewController::Recovery QVNaviHomeController::handleViewPathError()
{
    switch (getMaskedLevel1KeyCode()) {
    case 16:
    case 256:
        // The row is gone or disabled: Summary instead.
        return {0, {QStringLiteral("128")}, {QStringLiteral("nil")}};
    case 0:
    case 128:
        internalAssertion("navi view: mac node not found");
        return {};
    default:
        internalAssertion("navi view: should not here");
        return {};
    }
}

std::optional<QVNaviViewController::LevelPair>
QVNaviHomeController::naviViewPaths2QVViewPath(const QStringList& viewPaths, const QStringList&)
{
    if (viewPaths.isEmpty())
        return std::nullopt;
    const QString& last = viewPaths.constLast();
    const QString nil = QStringLiteral("nil");
    if (last == NAVI_NODEID_HOME_SUMMARY)
        return LevelPair{{QStringLiteral("128")}, {nil}};
    if (last == NAVI_NODEID_HOME_TRANSFER)
        return LevelPair{{QStringLiteral("256")}, {nil}};
    if (last == NAVI_NODEID_HOME_SETTINGS)
        return LevelPair{{QStringLiteral("16")}, {nil}};
    return std::nullopt;
}

void QVNaviHomeController::deviceAvaible(bool available)
{
    QVNaviViewController::deviceAvaible(available);
    switch (QVNaviHomeDataManager::sharedQVNaviHomeDataManager()->buttonState()) {
    case 2:
        enableButtons();
        break;
    case 1:
        disableButtons();
        break;
    case 0:
        removeButtons();
        break;
    default:
        break;
    }
}

QString QVNaviHomeController::getTransferName()
{
    quint32 productID = 0;
    for (const PCSyncDevicePtr& phone : PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice()) {
        if (phone->deviceState() > 0) {
            productID = phone->device() ? phone->device()->pid() : 0;
            break;
        }
    }
    return OBLLocalization::localizedString(PCDeviceMgr::canVaultra(productID) ? QStringLiteral("Transfer_And_Backup")
                                                                               : QStringLiteral("TRANSFER_Capital"));
}

void QVNaviHomeController::addButtons(bool disabled)
{
    const QVOutlineBaseNodePtr root = rootNode();
    QVOutlineBaseNodePtr transfer = objectAtViewPaths({NAVI_NODEID_HOME_TRANSFER});
    if (!transfer) {
        transfer = QVOutlineBaseNode::initWithDictionary(transferRow());
        root->addChild(transfer);
    }
    QVOutlineBaseNodePtr settings = objectAtViewPaths({NAVI_NODEID_HOME_SETTINGS});
    if (!settings) {
        settings = QVOutlineBaseNode::initWithDictionary(settingsRow());
        root->addChild(settings);
    }
    transfer->setIsDisable(disabled);
    settings->setIsDisable(disabled);
    transfer->setNodeTitle(getTransferName());
}

void QVNaviHomeController::removeButtons()
{
    const QVOutlineBaseNodePtr root = rootNode();
    if (const QVOutlineBaseNodePtr transfer = objectAtViewPaths({NAVI_NODEID_HOME_TRANSFER}))
        root->removeObject(transfer.get());
    if (const QVOutlineBaseNodePtr settings = objectAtViewPaths({NAVI_NODEID_HOME_SETTINGS}))
        root->removeObject(settings.get());
}

void QVNaviHomeController::notifyDeviceMounted(const OBLNotification& notification)
{
    QVNaviViewController::notifyDeviceMounted(notification);
    deviceAvaible(true);
    reloadOutline();
}

void QVNaviHomeController::notifyDeviceAPKReady(const std::any& device)
{
    QVNaviViewController::notifyDeviceAPKReady(device);
    deviceAvaible(true);
    reloadOutline();
}

void QVNaviHomeController::notifyDeviceVanished(const OBLNotification& notification)
{
    QVNaviViewController::notifyDeviceVanished(notification);
    const QVOutlineBaseNodePtr selected = itemAtRow(selectedRow());
    deviceAvaible(false);
    if (selected && (selected->viewPath() == NAVI_NODEID_HOME_TRANSFER
                     || selected->viewPath() == NAVI_NODEID_HOME_SETTINGS)) {
        const QStringList keys{QStringLiteral("128")};
        const QStringList values{QStringLiteral("nil")};
        QVViewPathMgr::sharedQVViewPathMgr()->resetViewPathForLevel1forKeys(keys, values, QVViewPathMgr::Completion());
        PCLogControl::outputLog("NaviHome notifyDeviceVanished resetViewPathForLevel1forKeys:(%s) values:(%s)",
                                "128", "nil");
    }
    reloadOutline();
}
