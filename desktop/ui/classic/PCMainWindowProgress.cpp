// The older main window: the docked progress bar, the page notifications it
// relays and the shutdown.
#include "PCMainWindow.h"

#include "HubrixNotifications.h"
#include "OBLEventDBManager.h"
#include "OBLEventMaker.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLOperationQueue.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "PCDatabaseOperation.h"
#include "PCDeviceMgr.h"
#include "PCDeviceTask.h"
#include "PCGalleryTimeViewController.h"
#include "PCGalleryViewController.h"
#include "PCGracenoteContext.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaMonitor.h"
#include "PCMediaMovieThumbnailQueue.h"
#include "PCMediaTaskQueue.h"
#include "PCMenuViewController.h"
#include "PCMessageWindowController.h"
#include "PCMesssageTransition.h"
#include "PCMusicViewController.h"
#include "PCNavigationCenter.h"
#include "PCPlaylistCollection.h"
#include "PCProgressBarWindowController.h"
#include "PCProgressIndicator.h"
#include "QVMessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kProgressBarHeight = 35;
constexpr auto kThumbnailRestartDelay = std::chrono::seconds(1);
constexpr auto kDeviceSettingDelay = std::chrono::milliseconds(100);
const QString kBackgroundThumbnailKey = QStringLiteral("ENABLE_BACKGROUND_UPDATE_THUMBNAIL");

QString progressText(const QString& key)
{
    return OBLLocalization::localizedString(key);
}

QString progressListText(const QVariantList& list)
{
    QStringList texts;
    for (const QVariant& value : list)
        texts.append(value.toString());
    return QStringLiteral("(%1)").arg(texts.join(QStringLiteral(", ")));
}

void progressSetBackgroundThumbnails()
{
    OBLUserDefaults::setObject(kBackgroundThumbnailKey, 1);
    OBLUserDefaults::synchronize();
}

// What the strip's Stop reaches: the running task named by the started
// notification's "delegate", which the strip does not keep alive.
class ProgressTaskStopDelegate : public PCProgressWindowControllerDeleagte
{
public:
    explicit ProgressTaskStopDelegate(QVariant task) : m_task(std::move(task)) {}

    bool answersStopProgress() const override
    {
        return m_task.canConvert<std::weak_ptr<PCDeviceTask>>()
               || m_task.canConvert<std::shared_ptr<PCProgressWindowControllerDeleagte>>();
    }
    void stopProgress(PCProgressBarWindowController* sender) override
    {
        if (const auto task = m_task.value<std::weak_ptr<PCDeviceTask>>().lock()) {
            task->stopProgress({});
            return;
        }
        if (const auto delegate = m_task.value<std::shared_ptr<PCProgressWindowControllerDeleagte>>())
            delegate->stopProgress(sender);
    }

private:
    QVariant m_task;
};

} // namespace

QVariant PCMainWindow::notificationObject(const OBLNotification& notification)
{
    const std::any& object = notification.object();
    if (const auto* value = std::any_cast<QVariant>(&object))
        return *value;
    if (const auto* map = std::any_cast<QVariantMap>(&object))
        return *map;
    if (const auto* list = std::any_cast<QVariantList>(&object))
        return *list;
    if (const auto* text = std::any_cast<QString>(&object))
        return *text;
    if (const auto* number = std::any_cast<int>(&object))
        return *number;
    if (const auto* number = std::any_cast<qint64>(&object))
        return *number;
    // The on-phone pool's partial change reaches the pages as the dictionary
    // they read, its items kept as they were handed in.
    if (const auto* change = std::any_cast<PCPartialMapChange>(&object)) {
        const auto listed = [](const QList<PCMapItem>& items) {
            QVariantList list;
            list.reserve(items.size());
            for (const PCMapItem& item : items)
                list.append(QVariant::fromValue(item));
            return list;
        };
        return QVariantMap{{QStringLiteral("updateArray"), listed(change->updateArray)},
                           {QStringLiteral("relatedUpdateArray"), listed(change->relatedUpdateArray)}};
    }
    return {};
}

QString PCMainWindow::remainingTaskTitle(qsizetype waiting) const
{
    QString text = progressText(waiting == 1 ? QStringLiteral("Remain_Task") : QStringLiteral("Remain_Tasks"));
    const QString count = QString::number(waiting);
    text.replace(QLatin1String("%@"), count).replace(QLatin1String("%d"), count).replace(QLatin1String("%ld"), count);
    return QStringLiteral("%1 %2").arg(m_progressTitle, text);
}

void PCMainWindow::progressBarStarted(const OBLNotification& notification)
{
    PCLogControl::outputLog("progress is begin, method:progressBarStarted");
    const QVariantMap task = notificationObject(notification).toMap();
    const QVariant operation = task.value(QStringLiteral("operation"));
    const QString title = task.value(QStringLiteral("title")).toString();
    if (!m_taskArr.isEmpty()) {
        if (operation.isValid()) {
            m_taskArr.append(operation);
            m_taskTitleArr.append(title);
        }
        if (m_progressBarWindow && m_progressBarWindow->titleField())
            m_progressBarWindow->titleField()->setText(remainingTaskTitle(m_taskArr.size() - 1));
    } else {
        m_isProcessShowning = true;
        progressSetBackgroundThumbnails();
        setOBLBusyBack();
        if (operation.isValid()) {
            m_taskArr.append(operation);
            m_taskTitleArr.append(title);
        }
        m_progressTitle = title;
        m_progressDelegate = std::make_shared<ProgressTaskStopDelegate>(task.value(QStringLiteral("delegate")));
        if (!m_progressBarWindow) {
            if (!m_stopQueue)
                m_stopQueue = std::make_shared<OBLOperationQueue>(QStringLiteral("PCMainWindow stop"));
            auto bar = std::make_shared<PCProgressBarWindowController>();
            bar->setStopQueue(m_stopQueue.get());
            m_progressBarWindow = bar;
            bar->window(this);
            dockProgressBar();
            bar->window()->show();
            bar->window()->raise();
        }
        m_progressBarWindow->setProgressDelegate(m_progressDelegate);
        m_progressBarWindow->titleField()->setText(title);
        m_progressBarWindow->connectingIndicator()->update();
    }
    PCLogControl::outputLog("progress is begin, method:progressBarStarted , taskArr:(%s)", qPrintable(progressListText(m_taskArr)));
}

void PCMainWindow::dockProgressBar()
{
    if (!m_progressBarWindow)
        return;
    QWidget* bar = m_progressBarWindow->window();
    const int toolbarHeight =
        m_toolbarViewController && m_toolbarViewController->isViewLoaded() ? m_toolbarViewController->view()->height() : 0;
    // Qt measures from the top: the strip's bottom edge sits the toolbar's
    // height above the window's bottom edge.
    const QRect frame = frameGeometry();
    bar->setGeometry(frame.x(), frame.y() + frame.height() - toolbarHeight - kProgressBarHeight, frame.width(),
                     kProgressBarHeight);
}

void PCMainWindow::progressBarUpdate(const OBLNotification& notification)
{
    const QVariantMap progress = notificationObject(notification).toMap();
    if (!m_progressBarWindow)
        return;
    const qint64 current = progress.value(QStringLiteral("CurrentIndex")).toLongLong();
    const qint64 total = progress.value(QStringLiteral("TotalCount")).toLongLong();
    if (QLabel* titleField = m_progressBarWindow->titleField()) {
        if (m_taskArr.size() < 2) {
            if (progress.contains(QStringLiteral("title")))
                titleField->setText(progress.value(QStringLiteral("title")).toString());
        } else {
            titleField->setText(remainingTaskTitle(m_taskArr.size() - 1));
        }
    }
    // A total of zero or less has no fraction: the bar stays empty rather
    // than taking NaN.
    const double fraction = total > 0 ? std::clamp(double(current) / double(total), 0.0, 1.0) : 0.0;
    if (PCProgressIndicator* indicator = m_progressBarWindow->connectingIndicator())
        indicator->setDoubleValue(fraction);
}

void PCMainWindow::removeProgressBar()
{
    m_taskArr.clear();
    m_taskTitleArr.clear();
    m_progressTitle.clear();
    if (m_progressBarWindow && m_progressBarWindow->isMultTaskMessage())
        closeMultTaskMessageBox();
    PCLogControl::outputLog("ProgressBarFinished:%s", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODateWithMs)));
    if (m_progressBarWindow) {
        // The task's last report has set the bar but its paint may still be
        // pending: the window shows where the task ended before it closes.
        if (QWidget* bar = m_progressBarWindow->window(); bar && bar->isVisible())
            bar->repaint();
        m_progressBarWindow->close();
        m_progressBarWindow.reset();
    }
    if (!m_activedDeviceUUID.isEmpty())
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED), m_activedDeviceUUID));
    setFocus();
    progressSetBackgroundThumbnails();
    OBLPresenter::shared()->performAfterDelay(kThumbnailRestartDelay, [this] { backgroundUpdateThumbnailThread(); }, this);
    m_isProcessShowning = false;
}

void PCMainWindow::progressBarFinished(const OBLNotification& notification)
{
    PCLogControl::outputLog("progress is end, method:progressBarFinished");
    if (m_taskArr.size() < 2) {
        removeProgressBar();
    } else {
        const QVariant finished = notificationObject(notification);
        // Titles go from the front whichever task ended: a task that ends
        // out of order leaves the next-started title showing.
        if (finished.isValid() && m_taskArr.removeOne(finished) && !m_taskTitleArr.isEmpty())
            m_taskTitleArr.removeFirst();
        m_progressTitle = m_taskTitleArr.isEmpty() ? QString() : m_taskTitleArr.first().toString();
        const qsizetype left = m_taskArr.size();
        if (m_progressBarWindow && m_progressBarWindow->titleField())
            m_progressBarWindow->titleField()->setText(left == 1 ? m_progressTitle : remainingTaskTitle(left - 1));
    }
    PCLogControl::outputLog("progress is end, method:progressBarFinished , taskArr:(%s)", qPrintable(progressListText(m_taskArr)));
}

void PCMainWindow::progressBarFinished_cancelMulTasks(const OBLNotification&)
{
    PCLogControl::outputLog("progress is end, method:progressBarFinished_cancelMulTasks");
    removeProgressBar();
    PCLogControl::outputLog("progress is end, method:progressBarFinished_cancelMulTasks, taskArr:(%s)",
                            qPrintable(progressListText(m_taskArr)));
}

void PCMainWindow::closeMultTaskMessageBox()
{
    PCMessageWindowController::closeMessage();
}

void PCMainWindow::windowDidResize(const OBLNotification&)
{
    if (m_progressBarWindow)
        dockProgressBar();
}

void PCMainWindow::dragOperation(const OBLNotification& notification)
{
    const std::any& object = notification.object();
    if (const auto* data = std::any_cast<const QMimeData*>(&object))
        performDragOperation(*data);
    else if (const auto* mutableData = std::any_cast<QMimeData*>(&object))
        performDragOperation(*mutableData);
}

void PCMainWindow::updateAllMediasMapStatus(const OBLNotification&)
{
    PCMediaViewController* active = getActiveController();
    if (active && ((m_galleryViewController && active == m_galleryViewController.get())
                   || (m_musicViewController && active == m_musicViewController.get())))
        active->updateWholeMapStatus();
}

void PCMainWindow::updatePartialMapStatus(const OBLNotification& notification)
{
    PCMediaViewController* active = getActiveController();
    if (active && ((m_galleryViewController && active == m_galleryViewController.get())
                   || (m_musicViewController && active == m_musicViewController.get())))
        active->updateMapStatus(notificationObject(notification));
}

bool PCMainWindow::isEventView()
{
    if (!m_galleryViewController || getActiveController() != m_galleryViewController.get())
        return false;
    PCMediaViewController* shown = m_galleryViewController->activeViewController();
    return shown && shown == m_galleryViewController->timeViewController();
}

void PCMainWindow::updateEventMapStatus(const OBLNotification& notification)
{
    if (!m_galleryViewController || getActiveController() != m_galleryViewController.get() || !isEventView())
        return;
    const QVariantMap events = notificationObject(notification).toMap();
    if (events.contains(QStringLiteral("eventIDs")))
        m_galleryViewController->updateMapStatus(events);
    else
        m_galleryViewController->updateWholeMapStatus();
}

void PCMainWindow::mediaAddToPlayist(const OBLNotification& notification)
{
    // The playlist goes on as the identifier text its readers take.
    const QString playlistID = notificationObject(notification).toString();
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONREFRESHSINGLEPLAYLIST), playlistID));
    if (m_musicViewController && getActiveController() == m_musicViewController.get())
        m_musicViewController->addMediaToPlaylist(playlistID);
}

void PCMainWindow::showMessageInEvevtOp(const OBLNotification& notification)
{
    const QVariantMap operation = notificationObject(notification).toMap();
    if (operation.isEmpty())
        return;
    const qint64 files = operation.value(QStringLiteral("filesCount")).toLongLong();
    const bool merge = operation.value(QStringLiteral("EventOpType")).toInt() == 0;
    const QString key = merge ? (files <= 1 ? QStringLiteral("MERGEEVENT_RESULT") : QStringLiteral("MERGEEVENT_RESULTS"))
                              : (files <= 1 ? QStringLiteral("SPLITEVENT_RESULT") : QStringLiteral("SPLITEVENT_RESULTS"));
    const QString message = PCMesssageTransition::messageTransition(
        progressText(key), QVariantMap{{QStringLiteral("[NUMBER]"), QString::number(files)},
                                    {QStringLiteral("[NAME]"), operation.value(QStringLiteral("EventName")).toString()}});
    ShowMessageBox(progressText(QStringLiteral("Event_updated")), 1, message);
}

void PCMainWindow::popWindowDismissed(PCPopupWindow* window)
{
    if (window && window == settingMenuPopup())
        clearSettingMenuPopup();
    else
        clearDeviceListPopup();
    if (m_menuViewController) {
        // The menu's view goes back to its controller before the pop-up goes.
        m_menuViewController->releaseViewFromParent();
        m_menuViewController->setMenuItems({});
    }
}

void PCMainWindow::deviceSettingFinished(QObject* sender)
{
    QPointer<QObject> guarded(sender);
    OBLPresenter::shared()->performAfterDelay(kDeviceSettingDelay, [this, guarded] { newDeviceSettingFinished(guarded); },
                                              this);
}

void PCMainWindow::newDeviceSettingFinished(QObject*)
{
    exitNewDeviceSetting();
}

void PCMainWindow::settingFinished(QObject*)
{
    PCNavigationCenter::sharedPCNavigationCenter()->undo();
}

void PCMainWindow::closeWindow()
{
    hide();
    PCLogControl::outputLog("method:close childWindows:%s", m_progressBarWindow ? "(progress bar)" : "()");
    if (m_progressBarWindow)
        m_progressBarWindow->close();
    terminateApp();
    const auto collection = PCPlaylistCollection::sharedPCPlaylistCollection();
    if (collection->archivePlaylistCollection()) {
        OBLUserDefaults::setObject(QStringLiteral("bArchivePlaylistCollection"), true);
        OBLUserDefaults::synchronize();
    }
    collection->close();
    // The event loop ends and the application quits from there, as every
    // exit of the program does.
    QCoreApplication::exit(0);
}

void PCMainWindow::terminateApp()
{
    if (m_isAppTerminated)
        return;
    OBLTaskQueue::sharedOBLTaskQueue()->close();
    PCDatabaseOperation::sharedPCDatabaseOperation()->setStopReadPlaylistState(true);
    PCLogControl::outputLog("obl exit stop bg begin...");
    setOBLBusy();
    // The identification worker reads the store: it ends before the store does.
    endBackgroundUpdateThumbnail();
    PCLogControl::outputLog("obl exit stop bg end...");
    PCDeviceTask::sharedPCDeviceTask()->stopTask();
    PCMediaTaskQueue::sharedPCMediaTaskQueue()->stopAllTasks();
    PCMediaMovieThumbnailQueue::sharedPCMediaMovieThumbnailQueue()->stopAllTasks();
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    devices->stopDeviceMonitoring(true);
    devices->stopCDMonitoring();
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (const int index : {1, 0, 2}) {
        if (const auto task = monitor->mediaMonitorTask(index))
            task->closeMonitor();
    }
    PCGracenoteContext::sharedPCGracenoteContext()->shutdown();
    PCLogControl::outputLog("PCMainWindow: terminateApp: bakcReadDataLock begin...");
    OBLEventManager::sharedOBLEventManager()->removeAllAutoEvent();
    OBLEventMaker::sharedOBLEventMaker()->close();
    OBLEventManager::sharedOBLEventManager()->close();
    OBLEventDBManager::sharedOBLEventDBManager()->close();
    {
        const std::scoped_lock lock(m_bakcReadDataLock);
        PCCoreDataMgr::sharedPCCoreDataMgr()->close();
        m_isCoredataClose = true;
    }
    PCLogControl::outputLog("PCMainWindow: terminateApp: bakcReadDataLock end...");
    // The strip's Stop requests still running end before the window goes.
    if (m_stopQueue)
        m_stopQueue->waitUntilAllOperationsAreFinished();
    OBLUserDefaults::removeObject(QStringLiteral("kConflictMessageBody"));
    OBLUserDefaults::synchronize();
    m_isAppTerminated = true;
}

void PCMainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    windowDidResize(OBLNotification(QStringLiteral("NSWindowDidMoveNotification")));
    emit windowGeometryChanged();
}

void PCMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    windowDidResize(OBLNotification(QStringLiteral("NSWindowDidResizeNotification")));
    emit windowGeometryChanged();
}

void PCMainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
}
