#include "QVNaviFilesController.h"

#include "OBLLocalization.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "QVOutlineView.h"
#include "QVViewPathMgr.h"

namespace {

const QString filesTreeNil = QStringLiteral("nil");

QString filesTreeTitle(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QVariantMap filesTreeRow(const QString& id, const QString& title, const QStringList& icons = {})
{
    QVariantMap row{{QStringLiteral("nodeId"), id}, {QStringLiteral("nodeTitle"), title}, {QStringLiteral("viewPath"), id}};
    if (!icons.isEmpty())
        row.insert(QStringLiteral("nodeIcons"), icons);
    return row;
}

const char* yesNo(bool value)
{
    return value ? "YES" : "NO";
}

} // namespace

QVNaviFilesController::QVNaviFilesController()
{
    setViewName(QStringLiteral("NaviFiles"));
    setShowSearch(false);
    initOutlineNodes();
}

void QVNaviFilesController::initOutlineNodes()
{
    auto root = std::make_shared<QVOutlineBaseNode>();
    QVariantMap settings = filesTreeRow(NAVI_NODEID_FILES_SETTINGS, filesTreeTitle("DOCUMENTS_SETTINGS"),
                                        {QStringLiteral("settings_disable"), QStringLiteral("settings_normal"),
                                         QStringLiteral("settings_hover")});
    settings.insert(QStringLiteral("isDisable"), true);
    root->addChild(QVOutlineBaseNode::initWithDictionary(settings));
    setRootNode(root);
}

QVOutlineBaseNodePtr QVNaviFilesController::phoneNode() const
{
    return objectAtViewPaths({NAVI_NODEID_FILES_PHONE});
}

QVOutlineBaseNodePtr QVNaviFilesController::settingsNode() const
{
    return objectAtViewPaths({NAVI_NODEID_FILES_SETTINGS});
}

// --- the phone rows

void QVNaviFilesController::getPhoneInfo()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || !device->available()) {
        PCLogControl::outputLog("%s getPhoneInfo device not available", viewName().toUtf8().constData());
        return;
    }
    m_isUMS = device->needUnplugNotify();
    m_hasSD = false;
    m_hasPhone = false;
    if (!m_isUMS) {
        for (const PCDeviceStorageInfoPtr& storage : device->deviceStorageInfos().value_or(QList<PCDeviceStorageInfoPtr>())) {
            if (!storage)
                continue;
            if (storage->storageType() == externalStorageKey)
                m_hasSD = true;
            else if (storage->storageType() == internalStorageKey)
                m_hasPhone = true;
        }
    }
    PCLogControl::outputLog("NaviFiles getPhoneInfo hasSD:%s hasPhone:%s isUMS:%s", yesNo(m_hasSD), yesNo(m_hasPhone),
                            yesNo(m_isUMS));
}

void QVNaviFilesController::addButtons()
{
    QVOutlineBaseNodePtr phone = phoneNode();
    if (!phone) {
        QVariantMap row = filesTreeRow(NAVI_NODEID_FILES_PHONE, QStringLiteral("Phone"),
                                       {QStringLiteral("leftmenu_phone_disable"), QStringLiteral("leftmenu_phone_normal"),
                                        QStringLiteral("leftmenu_phone_hover")});
        row.insert(QStringLiteral("isNotSelectable"), true);
        row.insert(QStringLiteral("isDisable"), true);
        row.insert(QStringLiteral("isAlwaysExpand"), true);
        QVariantMap storage = filesTreeRow(NAVI_NODEID_FILES_PHONESTORAGE, filesTreeTitle("PHONE_STORAGE"));
        storage.insert(QStringLiteral("isDisable"), true);
        row.insert(QStringLiteral("children"), QVariantList{storage});
        phone = QVOutlineBaseNode::initWithDictionary(row);
        rootNode()->insertChild(phone, 0);
    }
    if (const QVOutlineBaseNodePtr storage = objectAtViewPaths({NAVI_NODEID_FILES_PHONE, NAVI_NODEID_FILES_PHONESTORAGE}))
        storage->setIsDisable(!m_hasPhone);
    if (m_hasSD)
        phone->addChild(QVOutlineBaseNode::initWithDictionary(filesTreeRow(NAVI_NODEID_FILES_SDCARD, filesTreeTitle("SDCARD"))));
    phone->setHasDisclosure(!phone->children().isEmpty());
}

void QVNaviFilesController::removeButtons()
{
    if (const QVOutlineBaseNodePtr phone = phoneNode())
        rootNode()->removeChild(phone.get());
}

void QVNaviFilesController::deviceAvaible(bool available)
{
    QVNaviViewController::deviceAvaible(available);
    if (available) {
        getPhoneInfo();
        const QString name = getDeviceName();
        removeButtons();
        if (!m_isUMS) {
            addButtons();
            if (const QVOutlineBaseNodePtr phone = phoneNode())
                phone->setNodeTitle(name);
        }
    } else {
        removeButtons();
    }
    if (const QVOutlineBaseNodePtr settings = settingsNode())
        settings->setIsDisable(!available);
}

void QVNaviFilesController::notifyDeviceMounted(const OBLNotification& notification)
{
    QVNaviViewController::notifyDeviceMounted(notification);
    deviceAvaible(true);
    reloadOutline();
    initOutlineView();
}

void QVNaviFilesController::notifyDeviceVanished(const OBLNotification& notification)
{
    QVNaviViewController::notifyDeviceVanished(notification);
    deviceAvaible(false);
    reloadOutline();
    initOutlineView();
}

void QVNaviFilesController::initOutlineView()
{
    const QVOutlineBaseNodePtr phone = phoneNode();
    if (phone && rowForItem(phone.get()) >= 0 && !isItemExpanded(phone.get()))
        outlineView()->expand(outlineView()->indexOfRow(rowForItem(phone.get())));
}

// --- the view path

qint64 QVNaviFilesController::getMaskedLevel1KeyCode()
{
    return qint64(quint16(QVViewPathMgr::sharedQVViewPathMgr()->level1KeyCode())) & 0x6010;
}

QVOutlineBaseNodePtr QVNaviFilesController::getItemForViewPath()
{
    switch (getMaskedLevel1KeyCode()) {
    case 0:
    case 0x2000:
        return objectAtViewPaths({NAVI_NODEID_FILES_PHONE, NAVI_NODEID_FILES_PHONESTORAGE});
    case 0x4000:
        return objectAtViewPaths({NAVI_NODEID_FILES_PHONE, NAVI_NODEID_FILES_SDCARD});
    case 0x10:
        return settingsNode();
    default:
        return {};
    }
}

QVNaviViewController::Recovery QVNaviFilesController::handleViewPathError()
{
    switch (getMaskedLevel1KeyCode()) {
    case 0:
    case 0x2000:
        return {0, {QStringLiteral("16")}, {filesTreeNil}};
    case 0x4000:
        return {0, {QStringLiteral("8192")}, {filesTreeNil}};
    case 0x10:
        return {1, {}, {}};
    default:
        PCLogControl::outputLog("navi view: should not here");
        return {};
    }
}

std::optional<QVNaviViewController::LevelPair>
QVNaviFilesController::naviViewPaths2QVViewPath(const QStringList& viewPaths, const QStringList&)
{
    if (viewPaths.isEmpty())
        return std::nullopt;
    const QString& last = viewPaths.constLast();
    if (last == NAVI_NODEID_FILES_PHONESTORAGE)
        return LevelPair{{QStringLiteral("8192")}, {filesTreeNil}};
    if (last == NAVI_NODEID_FILES_SDCARD)
        return LevelPair{{QStringLiteral("16384")}, {filesTreeNil}};
    if (last == NAVI_NODEID_FILES_SETTINGS)
        return LevelPair{{QStringLiteral("16")}, {filesTreeNil}};
    return std::nullopt;
}
