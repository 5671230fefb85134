#include "PCNewDeviceViewController.h"

#include "OBLLocalization.h"
#include "PCBackgroundView.h"
#include "PCNewDeviceViewControllerDelegate.h"
#include "PCTitleButton.h"

#include <QApplication>
#include <QVBoxLayout>

PCNewDeviceViewController::PCNewDeviceViewController() = default;

PCNewDeviceViewController::~PCNewDeviceViewController()
{
    if (m_deviceSettingViewController)
        m_deviceSettingViewController->releaseViewFromParent();
}

std::unique_ptr<QWidget> PCNewDeviceViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(nibName));
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_groupView = new PCBackgroundView(view.get());
    m_groupView->setObjectName(QStringLiteral("groupView"));
    m_groupView->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 1));
    layout->addWidget(m_groupView);
    m_titleButn = new PCTitleButton(m_groupView);
    m_titleButn->setObjectName(QStringLiteral("titleButn"));
    m_titleButn->setGeometry(titleFrame);
    QFont bold = QApplication::font();
    bold.setBold(true);
    bold.setPointSizeF(12);
    m_titleButn->setTitle(OBLLocalization::localizedString(QStringLiteral("NEW_DEVICE")), bold, 0);
    m_titleButn->setState(1);
    connect(m_titleButn, &QAbstractButton::clicked, this, [this] { title(); });
    m_deviceView = new QWidget(m_groupView);
    m_deviceView->setObjectName(QStringLiteral("deviceView"));
    auto* fill = new QVBoxLayout(m_deviceView);
    fill->setContentsMargins(0, 0, 0, 0);
    auto* group = new QVBoxLayout(m_groupView);
    group->setContentsMargins(0, deviceViewTop, 0, 0);
    group->addWidget(m_deviceView, 1);
    return view;
}

void PCNewDeviceViewController::activate()
{
    view();
    PCMediaViewController::activate();
    if (!m_deviceSettingViewController) {
        m_deviceSettingViewController = OBLViewController::make<PCDeviceSettingsViewController>();
        m_deviceView->layout()->addWidget(m_deviceSettingViewController->view());
        m_deviceSettingViewController->setDeviceSettingDelegate(this);
    }
    m_deviceSettingViewController->activate();
}

void PCNewDeviceViewController::deactivate()
{
    PCMediaViewController::deactivate();
    if (!m_deviceSettingViewController)
        return;
    m_deviceSettingViewController->deactivate();
    m_deviceSettingViewController->releaseViewFromParent();
    m_deviceSettingViewController.reset();
}

void PCNewDeviceViewController::updateBackState(int state)
{
    setActivateStatus(state);
}

void PCNewDeviceViewController::title()
{
    if (m_titleButn)
        m_titleButn->setState(1);
}

void PCNewDeviceViewController::deviceSettingFinished(QObject*)
{
    if (m_settingsDelegate)
        m_settingsDelegate->deviceSettingFinished(this);
}
