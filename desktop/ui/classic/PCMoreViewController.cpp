#include "PCMoreViewController.h"

#include "OBLLocalization.h"
#include "PCBackgroundView.h"
#include "PCMediaToolbarViewController.h"
#include "PCPageHeader.h"
#include "PCTitleButton.h"

namespace {

constexpr int moreGroupHeight = 50;

QString moreText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QString moreClassName(const QObject* page)
{
    return page ? QString::fromLatin1(page->metaObject()->className()) : QString();
}

} // namespace

PCMoreViewController::PCMoreViewController()
{
    PCModuleContainer::Host host;
    host.page = this;
    host.mediaViewDelegate = this;
    host.moreDetailDelegate = this;
    host.settingDelegate = this;
    host.contentArea = [this] {
        view();
        return m_moreView;
    };
    host.updateToolbar = [this] { updateToolbar(); };
    m_container = std::make_unique<PCModuleContainer>(std::move(host));
}

PCMoreViewController::~PCMoreViewController()
{
    m_container.reset();
}

std::unique_ptr<QWidget> PCMoreViewController::loadView()
{
    PCPageHeader::PageView page = PCPageHeader::makePageView(moreGroupHeight);
    m_groupView = page.header;
    m_moreView = page.body;

    m_syncSettingButn = new PCTitleButton(m_groupView);
    m_transferButn = new PCTitleButton(m_groupView);
    PCPageHeader::fitTitle(m_syncSettingButn, moreText("SETTINGS"));
    PCPageHeader::fitTitle(m_transferButn, moreText("TRANSFER_Capital"));
    PCPageHeader::placeInRow({m_syncSettingButn, m_transferButn});
    connect(m_syncSettingButn, &QAbstractButton::clicked, this, [this] { syncSetting(); });
    connect(m_transferButn, &QAbstractButton::clicked, this, [this] { deviceTransfer(); });
    return std::move(page.view);
}

void PCMoreViewController::activate()
{
    PCMediaViewController::activate();
    view();
    if (m_container->activateShownOr(m_isNewDevice ? PCModuleContainer::Transfer : PCModuleContainer::SyncSettings)
        && m_isNewDevice)
        updateToolbar();
}

void PCMoreViewController::deactivate()
{
    m_container->tearDown();
    PCMediaViewController::deactivate();
}

void PCMoreViewController::restoreView()
{
    m_container->tearDown();
}

void PCMoreViewController::updateBackState(int state)
{
    setActivateStatus(state);
}

void PCMoreViewController::syncSetting()
{
    m_container->switchTo(PCModuleContainer::SyncSettings);
}

void PCMoreViewController::deviceTransfer()
{
    m_container->switchTo(PCModuleContainer::Transfer);
}

void PCMoreViewController::switchGroup(int group)
{
    if (group == syncSettingGroup)
        syncSetting();
    else if (group == transferGroup)
        deviceTransfer();
}

void PCMoreViewController::updateToolbar()
{
    view();
    const bool transfer = m_container->isShown(PCModuleContainer::Transfer);
    m_syncSettingButn->setState(0);
    m_transferButn->setState(0);
    (transfer ? m_transferButn : m_syncSettingButn)->setState(1);
}

void PCMoreViewController::mediaViewControllerActivate(PCMediaViewController* page)
{
    const QString name = moreClassName(page);
    int subViewMode = -1;
    if (name == QLatin1String("PCSyncSettingsViewController"))
        subViewMode = 0;
    else if (name == QLatin1String("PCTransferViewController"))
        subViewMode = 1;
    else
        return;
    m_syncSettingButn->setState(subViewMode == 0 ? 1 : 0);
    m_transferButn->setState(subViewMode == 1 ? 1 : 0);
    if (m_toolbarViewController)
        m_toolbarViewController->showToolsView(4, subViewMode);
}

void PCMoreViewController::mediaViewControllerDeactivate(PCMediaViewController* page)
{
    if (PCMediaViewControllerDelegate* delegate = mediaViewDelegate())
        delegate->mediaViewControllerDeactivate(page);
}

void PCMoreViewController::moreMediaDetail(const std::shared_ptr<PCDeviceMediaData>& row)
{
    m_container->moreMediaDetail(row);
}

void PCMoreViewController::deviceMediaSettingFinished(PCMediaViewController*)
{
    updateToolbar();
}
