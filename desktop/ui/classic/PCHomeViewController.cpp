#include "PCHomeViewController.h"

#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "OBLTextMeasure.h"
#include "OBLUserDefaults.h"
#include "PCBackgroundView.h"
#include "PCDeviceMgr.h"
#include "PCMediaToolbarViewController.h"
#include "PCMessageWindowController.h"
#include "PCPageHeader.h"
#include "PCSummaryViewController.h"
#include "PCSyncDevice.h"
#include "PCTitleButton.h"
#include "QVMessageBox.h"

#include <QDateTime>
#include <QFont>
#include <QVariantMap>

#include <chrono>

namespace {

const QString homeLastCheckKey = QStringLiteral("kCheckDeviceVersionForDevice");
constexpr qint64 homeCheckInterval = 7 * 24 * 60 * 60; // seconds
constexpr int homeUpgradeAvailableStatus = 20;
// The width the names in the box may reach before the rest are cut.
constexpr qreal homeNamesWidthLimit = 1191;
constexpr std::chrono::milliseconds homePromptDelay(10);
constexpr int homeBoxStyle = 2;

constexpr int homeGroupHeight = 50;

QString homeText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

QString homeClassName(const QObject* page)
{
    return page ? QString::fromLatin1(page->metaObject()->className()) : QString();
}

} // namespace

PCHomeViewController::PCHomeViewController()
{
    PCModuleContainer::Host host;
    host.page = this;
    host.mediaViewDelegate = this;
    host.moreDetailDelegate = this;
    host.settingDelegate = this;
    host.contentArea = [this] {
        view();
        return m_homeView;
    };
    host.updateToolbar = [this] { updateToolbar(); };
    m_container = std::make_unique<PCModuleContainer>(std::move(host));
}

PCHomeViewController::~PCHomeViewController()
{
    m_container.reset();
}

PCSummaryViewController* PCHomeViewController::summaryViewcontroller() const
{
    return m_container->childAs<PCSummaryViewController>(PCModuleContainer::Summary);
}

std::unique_ptr<QWidget> PCHomeViewController::loadView()
{
    PCPageHeader::PageView page = PCPageHeader::makePageView(homeGroupHeight);
    m_groupView = page.header;
    m_homeView = page.body;

    m_summaryButn = new PCTitleButton(m_groupView);
    m_transferButn = new PCTitleButton(m_groupView);
    m_syncSettingButn = new PCTitleButton(m_groupView);
    PCPageHeader::fitTitle(m_summaryButn, homeText("SUMMARY", "SUMMARY"));
    PCPageHeader::fitTitle(m_transferButn, homeText("TRANSFER_And_BACKUP_Capital", ""));
    PCPageHeader::fitTitle(m_syncSettingButn, homeText("SETTINGS", ""));
    PCPageHeader::placeInRow({m_summaryButn, m_transferButn, m_syncSettingButn});
    connect(m_summaryButn, &QAbstractButton::clicked, this, [this] { summaryAction(); });
    connect(m_transferButn, &QAbstractButton::clicked, this, [this] { deviceTransfer(); });
    connect(m_syncSettingButn, &QAbstractButton::clicked, this, [this] { syncSetting(); });
    return std::move(page.view);
}

// ---- lifecycle --------------------------------------------------------------------

void PCHomeViewController::activate()
{
    PCMediaViewController::activate();
    canShowCapitalButn();
    m_transferButn->setEnabled(m_capitalButnEnabled);
    m_syncSettingButn->setEnabled(m_capitalButnEnabled);
    if (m_container->activateShownOr(m_isNewDevice ? PCModuleContainer::Transfer : PCModuleContainer::Summary))
        updateToolbar();
    m_fotaDeviceMgr = FOTADeviceMgr::sharedFOTADeviceMgr();
    if (m_fotaDeviceMgr->getOsModeType() == FOTADeviceMgr::OsModeNone)
        weeklyCheckDeviceVersion();
}

void PCHomeViewController::deactivate()
{
    m_container->tearDown();
    PCMediaViewController::deactivate();
}

void PCHomeViewController::restoreView()
{
    m_container->tearDown();
}

void PCHomeViewController::updateBackState(int state)
{
    setActivateStatus(state);
}

// ---- the row buttons --------------------------------------------------------------

void PCHomeViewController::summaryAction()
{
    m_container->switchTo(PCModuleContainer::Summary);
}

void PCHomeViewController::deviceTransfer()
{
    m_container->switchTo(PCModuleContainer::Transfer);
}

void PCHomeViewController::syncSetting()
{
    m_container->switchTo(PCModuleContainer::SyncSettings);
}

void PCHomeViewController::switchGroup(int group)
{
    switch (group) {
    case summaryGroup:
        summaryAction();
        break;
    case syncSettingGroup:
        syncSetting();
        break;
    case transferGroup:
        deviceTransfer();
        break;
    default:
        break;
    }
}

void PCHomeViewController::updateToolbar()
{
    view();
    for (PCTitleButton* button : {m_summaryButn, m_transferButn, m_syncSettingButn})
        button->setState(0);
    const PCModuleContainer& children = *m_container;
    if (children.isShown(PCModuleContainer::Transfer))
        m_transferButn->setState(1);
    else if (children.isShown(PCModuleContainer::SyncSettings) || children.isShown(PCModuleContainer::People)
             || children.isShown(PCModuleContainer::Calendar) || children.isShown(PCModuleContainer::Bookmark))
        m_syncSettingButn->setState(1);
    else
        m_summaryButn->setState(1);
}

void PCHomeViewController::mediaViewControllerActivate(PCMediaViewController* page)
{
    const struct
    {
        const char* name;
        PCTitleButton* shown;
        int subViewMode;
    } children[] = {{"PCSummaryViewController", m_summaryButn, 0},
                    {"PCTransferViewController", m_transferButn, 2},
                    {"PCSyncSettingsViewController", m_syncSettingButn, 1}};
    const QString name = homeClassName(page);
    for (const auto& child : children) {
        if (name != QLatin1String(child.name))
            continue;
        for (PCTitleButton* button : {m_summaryButn, m_transferButn, m_syncSettingButn})
            button->setState(button == child.shown ? 1 : 0);
        if (m_toolbarViewController)
            m_toolbarViewController->showToolsView(8, child.subViewMode);
        return;
    }
}

void PCHomeViewController::mediaViewControllerDeactivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerDeactivate(page);
}

void PCHomeViewController::moreMediaDetail(const std::shared_ptr<PCDeviceMediaData>& row)
{
    m_container->moreMediaDetail(row);
}

void PCHomeViewController::deviceMediaSettingFinished(PCMediaViewController*)
{
    updateToolbar();
}

// ---- the Transfer and Sync-setting buttons ----------------------------------------

void PCHomeViewController::canShowCapitalButn()
{
    view();
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    const QString deviceUUID = devices->deviceUUID();
    const bool ready = !deviceUUID.isEmpty();
    // A phone is ready before it is mounted, and only a mounted phone with
    // its device answers whether it backs up: asked earlier, the answer is
    // no for every phone, and the tab would read "Transfer" until the next
    // visit of Home named it "Transfer & Backup" again. Until the phone can
    // answer, the tab keeps its name.
    const PCSyncDevicePtr phone = ready ? devices->queryPhoneDevice(deviceUUID) : nullptr;
    if (phone && phone->device()) {
        PCPageHeader::fitTitle(m_transferButn, devices->canVaultraByDeviceUUID(deviceUUID)
                                                   ? homeText("TRANSFER_And_BACKUP_Capital", "")
                                                   : homeText("TRANSFER_Capital", ""));
        // The Sync-setting button follows the Transfer button's new width.
        PCPageHeader::placeInRow({m_summaryButn, m_transferButn, m_syncSettingButn});
    }
    m_transferButn->setVisible(ready);
    m_syncSettingButn->setVisible(ready);
}

void PCHomeViewController::enableCapitalButn(bool enable)
{
    m_capitalButnEnabled = enable;
    view();
    m_transferButn->setEnabled(enable);
    m_syncSettingButn->setEnabled(enable);
}

// ---- the weekly firmware-version check --------------------------------------------

void PCHomeViewController::weeklyCheckDeviceVersion()
{
    const QDateTime lastCheck = OBLUserDefaults::objectForKey(homeLastCheckKey).toDateTime();
    const bool hasLastCheck = lastCheck.isValid();
    const QDateTime now = OBLClock::current()->wallTime();
    const auto firmware = FOTAManager::sharedFOTAManager();
    firmware->resetTask({}, {}, nullptr);
    if (hasLastCheck && lastCheck.msecsTo(now) <= homeCheckInterval * 1000)
        return;

    const QVariantList devices = FOTADeviceMgr::sharedFOTADeviceMgr()->getWQDeviceList();
    if (!firmware->isWorking()) {
        for (const QVariant& device : devices)
            firmware->addSession(device.toMap().value(QStringLiteral("SerialNumber")).toString(),
                                 FOTAManager::StepCheckIn);
        // Without a date nothing is written: the window writes the first one
        // when a phone is plugged in.
        if (!devices.isEmpty() && hasLastCheck) {
            OBLUserDefaults::setObject(homeLastCheckKey, now);
            OBLUserDefaults::synchronize();
        }
        firmware->start();
    }
    if (!devices.isEmpty() && hasLastCheck)
        OBLPresenter::shared()->performAfterDelay(homePromptDelay, [this] { dlShowMessageBox(); }, this);
}

std::optional<PCHomeViewController::UpgradePrompt> PCHomeViewController::upgradePrompt(const QVariantList& devices)
{
    const QFont font = PCPageHeader::systemFont(15);
    QStringList allNames;
    QStringList shownNames;
    bool cut = false;
    for (const QVariant& device : devices) {
        const QVariantMap row = device.toMap();
        if (row.value(QStringLiteral("Status")).toInt() != homeUpgradeAvailableStatus)
            continue;
        const QString name = row.value(QStringLiteral("DeviceName")).toString();
        allNames.append(name);
        if (cut)
            continue;
        // The names taken so far are measured, not this one: a name enters
        // while the ones before it are narrower than the limit.
        if (OBLTextMeasure::width(shownNames.join(u','), font) < homeNamesWidthLimit)
            shownNames.append(name);
        else
            cut = true;
    }
    if (shownNames.isEmpty())
        return std::nullopt;
    const QString format =
        homeText("Upgrade_available_Plug_phone", "An upgrade is available for your %@. Plug in your phone to upgrade it.");
    auto formatted = [&](const QString& names) { return QString(format).replace(QLatin1String("%@"), names); };
    const QString separator = QStringLiteral(", ");
    UpgradePrompt prompt;
    prompt.title = homeText("Upgrade_available", "Upgrade available");
    prompt.buttonTitle = homeText("Cancel", "");
    prompt.cut = cut;
    if (cut) {
        prompt.message = formatted(shownNames.join(separator) + QStringLiteral("..."));
        prompt.toolTip = formatted(allNames.join(separator));
    } else {
        prompt.message = formatted(shownNames.join(separator));
    }
    return prompt;
}

void PCHomeViewController::dlShowMessageBox()
{
    PCMessageWindowController::closeMessage();
    const std::optional<UpgradePrompt> prompt = upgradePrompt(FOTADeviceMgr::sharedFOTADeviceMgr()->getWQDeviceList());
    if (!prompt)
        return;
    const auto boxes = QVMessageBox::sharedQVMessageBox();
    if (prompt->cut)
        boxes->messageBoxToolTip(prompt->title, homeBoxStyle, prompt->message, prompt->buttonTitle, prompt->toolTip, true,
                                 prompt->message);
    else
        boxes->messageBoxOkButnTitle(prompt->title, homeBoxStyle, prompt->message, prompt->buttonTitle, prompt->message);
}
