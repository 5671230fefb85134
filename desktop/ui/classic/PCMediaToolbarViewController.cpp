#include "PCMediaToolbarViewController.h"

#include "HubrixNotifications.h"
#include "OBLError.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "PCCDDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceOperation.h"
#include "PCDeviceTitleButton.h"
#include "PCLogControl.h"
#include "PCMenuViewController.h"
#include "PCMusicContent.h"
#include "PCMusicPlayerControl.h"
#include "PCPopupMouseEnteredWindow.h"
#include "PCQuovaVideoController.h"
#include "PCStdButton.h"
#include "PCSyncDevice.h"
#include "PCSyncDeviceRecord.h"
#include "PCToolTipViewController.h"

#include <QHBoxLayout>
#include <QThread>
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
    observeNotifications();
    // The end of a backup or restore is told by this strip in this tree.
    PCDeviceOperation::setBackupMessagesShownElsewhere(true);
}

PCMediaToolbarViewController::~PCMediaToolbarViewController()
{
    stopMonitoringAutoImport();
    PCDeviceOperation::setBackupMessagesShownElsewhere(false);
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const quint64 id : std::as_const(m_quovaObservers))
        center->removeObserver(id);
    for (const quint64 id : std::as_const(m_observers))
        center->removeObserver(id);
    if (m_toolTipClock)
        m_toolTipClock->stopTimer(m_toolTipTimer);
    removeToolTip();
    mouseExited();
}

void PCMediaToolbarViewController::observeNotifications()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto main = OBLNotificationCenter::Delivery::MainThread;
    auto on = [&](const QString& name, std::function<void(const OBLNotification&)> handler) {
        m_observers.append(center->addObserver(name, std::move(handler), main));
    };
    auto textOf = [](const OBLNotification& n) {
        if (const auto* text = std::any_cast<QString>(&n.object()))
            return *text;
        if (const auto* value = std::any_cast<QVariant>(&n.object()))
            return value->toString();
        return QString();
    };
    auto mapOf = [](const OBLNotification& n) {
        if (const auto* map = std::any_cast<QVariantMap>(&n.object()))
            return *map;
        if (const auto* value = std::any_cast<QVariant>(&n.object()))
            return value->toMap();
        return QVariantMap();
    };
    auto recordUUID = [textOf](const OBLNotification& n) {
        if (const auto* record = std::any_cast<std::shared_ptr<PCSyncDeviceRecord>>(&n.object()))
            return *record ? (*record)->deviceUUID() : QString();
        return textOf(n);
    };
    on(QString::fromLatin1(PCMusicTrackChangedPlayingNotification), [this](const OBLNotification& n) {
        const auto* song = std::any_cast<std::shared_ptr<PCMusicContent>>(&n.object());
        playingMusicChanged(song ? *song : nullptr);
    });
    on(QString::fromLatin1(PCMusicTrackChangedProgressNotification),
       [this](const OBLNotification& n) { playingMusicProgressChanged(n.userInfo()); });
    on(QString::fromLatin1(PCMusicTrackFinishedNotification), [this](const OBLNotification&) { playingMusicFinished(); });
    on(QString::fromLatin1(PCMusicTrackMissedNotification), [this](const OBLNotification&) { playingMusicMissed(); });
    on(QString::fromLatin1(PC_NOTIFICATION_CLEARPLAYLIST), [this](const OBLNotification&) { clearMusic(); });
    on(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSIC), [this, mapOf](const OBLNotification& n) {
        const QVariantMap request = mapOf(n);
        if (!request.isEmpty())
            playMusic(request);
    });
    on(QString::fromLatin1(PC_NOTIFICATIONRENAMETITLE), [this](const OBLNotification& n) {
        if (const auto* list = std::any_cast<QVariantList>(&n.object()))
            musicTitleChanged(*list);
        else if (const auto* value = std::any_cast<QVariant>(&n.object()))
            musicTitleChanged(value->toList());
    });
    on(QString::fromLatin1(PC_NOTIFICATIONRENAMEALBUM),
       [this, textOf](const OBLNotification& n) { musicAlbumChanged(textOf(n)); });
    on(PCDeviceSyncFinishedNotification, [this, recordUUID](const OBLNotification& n) { syncFinished(recordUUID(n)); });
    on(PCDeviceSyncFailedNotification, [this, recordUUID](const OBLNotification& n) { syncFailed(recordUUID(n)); });
    on(PCDeviceSyncStartNotification, [this, textOf](const OBLNotification& n) { syncStarted(textOf(n)); });
    on(PCDeviceSyncProcessingNotification, [this, textOf](const OBLNotification& n) { syncProcessing(textOf(n)); });
    on(QString::fromLatin1(PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE), [this](const OBLNotification& n) {
        qint64 value = 0;
        if (const auto* number = std::any_cast<int>(&n.object()))
            value = *number;
        else if (const auto* flag = std::any_cast<bool>(&n.object()))
            value = *flag ? 1 : 0;
        else if (const auto* wide = std::any_cast<qint64>(&n.object()))
            value = *wide;
        else if (const auto* variant = std::any_cast<QVariant>(&n.object()))
            value = variant->toLongLong();
        updateSyncButton(value);
    });
    // The name button shows the phone's description as it is now (a sync's
    // end or a rename edits it; the phone has no change signal of its own).
    on(QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED), [this](const OBLNotification&) {
        if (m_boundDevice)
            bindDevice(m_boundDevice);
        updateDevice();
    });
    on(QString::fromLatin1(PC_NOTIFICATION_START_TRANSFER), [this](const OBLNotification&) { syncTransfer(); });
    on(QString::fromLatin1(PC_NOTIFICATION_BACKUP_SATRT),
       [this, mapOf](const OBLNotification& n) { backupStarted(mapOf(n)); });
    on(QString::fromLatin1(PC_NOTIFICATION_BACKUP_PROCESSING),
       [this, mapOf](const OBLNotification& n) { backupProcessing(mapOf(n)); });
    on(QString::fromLatin1(PC_NOTIFICATION_BACKUP_FINISHED),
       [this, mapOf](const OBLNotification& n) { backupFinished(mapOf(n)); });
    on(QString::fromLatin1(PC_NOTIFICATION_BACKUP_FAILED),
       [this, mapOf](const OBLNotification& n) { backupFailed(mapOf(n)); });
}

std::unique_ptr<QWidget> PCMediaToolbarViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_musicPlayerArea = loadMusicView(view.get()).release();
    m_musicPlayerArea->setObjectName(QStringLiteral("musicPlayerArea"));
    layout->addWidget(m_musicPlayerArea);
    layout->addStretch(1);
    m_importButton = new PCStdButton(view.get());
    m_importButton->setObjectName(QStringLiteral("importButn"));
    m_importButton->setIsAutoResize(true);
    m_importButton->setTitle(OBLLocalization::localizedString(QStringLiteral("CD_IMPORT")));
    m_importButton->setEnabled(false);
    connect(m_importButton, &QAbstractButton::clicked, this, [this] { importCD(); });
    layout->addWidget(m_importButton);
    layout->addWidget(loadDeviceView(view.get()).release());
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
    const bool wasPlaying = m_representedObject && m_representedObject->isPlaying();
    if (m_representedObject)
        m_representedObject->pause();
    exitVideoMode();
    QWidget* host = view();
    if (wasPlaying)
        showPlayButton(true);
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
