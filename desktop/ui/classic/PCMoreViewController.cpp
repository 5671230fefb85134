#include "PCMoreViewController.h"

#include "HubrixConstants.h"
#include "OBLLocalization.h"
#include "PCBackgroundView.h"
#include "PCMediaToolbarViewController.h"
#include "PCTitleButton.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int moreGroupHeight = 50;
constexpr int moreButtonY = 10;
constexpr int moreButtonHeight = 30;
constexpr int moreFirstButtonX = 20;
constexpr int moreButtonGap = 20;

QString moreText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QFont moreBoldSystemFont(qreal size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    font.setBold(true);
    return font;
}

QString moreClassName(const QObject* page)
{
    return page ? QString::fromLatin1(page->metaObject()->className()) : QString();
}

void moreTitleButton(PCTitleButton* button, const QString& title)
{
    const QFont font = moreBoldSystemFont(12);
    button->setTitle(title, font, 0);
    button->resize(int(std::max<qreal>(100, HubrixConstants::widthOfString(title, &font) + 20)), button->height());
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
    auto view = std::make_unique<QWidget>();
    view->resize(1000, 640);
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_groupView = new PCBackgroundView(view.get());
    m_groupView->setFixedHeight(moreGroupHeight);
    m_groupView->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 1));
    m_moreView = new QWidget(view.get());
    layout->addWidget(m_groupView);
    layout->addWidget(m_moreView, 1);

    m_syncSettingButn = new PCTitleButton(m_groupView);
    m_transferButn = new PCTitleButton(m_groupView);
    for (PCTitleButton* button : {m_syncSettingButn, m_transferButn})
        button->setGeometry(moreFirstButtonX, moreButtonY, 100, moreButtonHeight);
    moreTitleButton(m_syncSettingButn, moreText("SETTINGS"));
    moreTitleButton(m_transferButn, moreText("TRANSFER_Capital"));
    m_transferButn->move(m_syncSettingButn->x() + m_syncSettingButn->width() + moreButtonGap, m_transferButn->y());
    connect(m_syncSettingButn, &QAbstractButton::clicked, this, [this] { syncSetting(); });
    connect(m_transferButn, &QAbstractButton::clicked, this, [this] { deviceTransfer(); });
    return view;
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
