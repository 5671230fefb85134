#include "PCMediaToolbarViewController.h"

#include "HubrixNotifications.h"
#include "OBLError.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "PCCDDevice.h"
#include "PCLogControl.h"
#include "PCMusicPlayerControl.h"
#include "PCQuovaVideoController.h"
#include "PCStdButton.h"
#include "PCSyncDevice.h"

#include <QHBoxLayout>
#include <QWidget>

PCMediaToolbarViewController::PCMediaToolbarViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    m_quovaObservers.append(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_ENTER_QUOVAMODE),
        [this](const OBLNotification& notification) { enterQuovaMode(notification); },
        OBLNotificationCenter::Delivery::MainThread));
    m_quovaObservers.append(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_EXIT_QUOVAMODE), [this](const OBLNotification&) { exitQuovaMode(); },
        OBLNotificationCenter::Delivery::MainThread));
}

PCMediaToolbarViewController::~PCMediaToolbarViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const quint64 id : std::as_const(m_quovaObservers))
        center->removeObserver(id);
}

std::unique_ptr<QWidget> PCMediaToolbarViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_musicPlayerArea = new QWidget(view.get());
    m_musicPlayerArea->setObjectName(QStringLiteral("musicPlayerArea"));
    layout->addWidget(m_musicPlayerArea);
    m_importButton = new PCStdButton(view.get());
    m_importButton->setObjectName(QStringLiteral("importButn"));
    m_importButton->setIsAutoResize(true);
    m_importButton->setTitle(OBLLocalization::localizedString(QStringLiteral("CD_IMPORT")));
    m_importButton->setEnabled(false);
    connect(m_importButton, &QAbstractButton::clicked, this, [this] { importCD(); });
    layout->addWidget(m_importButton);
    return view;
}

void PCMediaToolbarViewController::enableCDRip(bool enabled)
{
    view();
    if (m_importButton)
        m_importButton->setEnabled(enabled);
}

void PCMediaToolbarViewController::importCD()
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATIONIMPORTCD"), QVariant()));
}

void PCMediaToolbarViewController::enterVideoMode(QWidget* playerControls)
{
    if (!playerControls)
        return;
    if (m_representedObject)
        m_representedObject->pause();
    exitVideoMode();
    QWidget* host = view();
    m_videoControls = playerControls;
    playerControls->setParent(host);
    if (auto* layout = host->layout())
        layout->addWidget(playerControls);
    playerControls->show();
    if (m_musicPlayerArea)
        m_musicPlayerArea->hide();
}

void PCMediaToolbarViewController::exitVideoMode()
{
    if (m_videoControls) {
        // The controls belong to the video page: they are handed back, not
        // destroyed.
        m_videoControls->hide();
        if (auto* layout = view()->layout())
            layout->removeWidget(m_videoControls);
        m_videoControls->setParent(nullptr);
        m_videoControls.clear();
    }
    if (m_musicPlayerArea)
        m_musicPlayerArea->show();
}

void PCMediaToolbarViewController::enterQuovaMode(const OBLNotification& notification)
{
    PCQuovaVideoController* controller = nullptr;
    if (const auto* raw = std::any_cast<PCQuovaVideoController*>(&notification.object()))
        controller = *raw;
    else if (const auto* shared = std::any_cast<std::shared_ptr<PCQuovaVideoController>>(&notification.object()))
        controller = shared->get();
    if (!controller)
        return;
    QWidget* bar = controller->toolbarViewController()->view();
    enterVideoMode(bar);
    m_quovaControls = bar;
    m_isQuovaMode = true;
}

void PCMediaToolbarViewController::exitQuovaMode()
{
    if (!m_isQuovaMode)
        return;
    m_isQuovaMode = false;
    // The highlight bar leaves (or is gone with its controller); a video
    // page's controls shown since stay theirs.
    if (!m_videoControls || m_videoControls == m_quovaControls)
        exitVideoMode();
    m_quovaControls.clear();
}

void PCMediaToolbarViewController::showToolsView(int viewMode, int subViewMode)
{
    m_viewMode = viewMode;
    m_subViewMode = subViewMode;
}

void PCMediaToolbarViewController::deviceVanished_userUnplug(const std::shared_ptr<PCSyncDevice>& device)
{
    if (!device)
        return;
    m_connectedDevices.removeAll(device);
    if (m_activeDevice == device)
        m_activeDevice = m_connectedDevices.isEmpty() ? nullptr : m_connectedDevices.first();
}

bool PCMediaToolbarViewController::answers(Method method) const
{
    return method == Method::deviceMounted || method == Method::deviceConnectFailed
           || method == Method::deviceConnectRefused || method == Method::audioDiscDetected
           || method == Method::audioDisappeared;
}

void PCMediaToolbarViewController::deviceMounted(const PCSyncDevicePtr& device)
{
    PCLogControl::outputLog("PCMediaToolbarViewController deviceMounted name[%s]",
                            device ? qPrintable(device->deviceDesc()) : "");
    if (device && !m_connectedDevices.contains(device))
        m_connectedDevices.append(device);
    if (device)
        m_activeDevice = device;
    if (m_mainDelegate)
        m_mainDelegate->mediaMounted(device);
}

void PCMediaToolbarViewController::deviceConnectFailed(const PCSyncDevicePtr& device, const OBLError& error)
{
    if (m_mainDelegate)
        m_mainDelegate->mediaConnectFailed(device, error);
}

void PCMediaToolbarViewController::deviceConnectRefused(const OBLError& error)
{
    if (m_mainDelegate)
        m_mainDelegate->mediaConnectRefused(error);
}

void PCMediaToolbarViewController::audioDiscDetected(const std::shared_ptr<PCCDDevice>& disc)
{
    m_discHops.onMainThread([this, disc] {
        if (disc && m_mainDelegate)
            m_mainDelegate->audioDiscDetected(disc);
    });
}

void PCMediaToolbarViewController::audioDisappeared(const std::shared_ptr<PCCDDevice>& disc)
{
    m_discHops.onMainThread([this, disc] {
        if (disc && m_mainDelegate)
            m_mainDelegate->audioDisappeared(disc);
    });
}
