#include "QVProcBarViewController.h"

#include "DCWatchedOperationQueue.h"
#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "PCLogControl.h"
#include "QVCommonProBarViewController.h"
#include "QVDeviceProBarViewController.h"
#include "QVShellDelegate.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"
#include "QVProgressStrip.h"
#include "QVWaitProBarViewController.h"

#include <QEventLoop>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

QVProcBarViewController::QVProcBarViewController()
    : m_backgroundQueue(std::make_unique<OBLOperationQueue>(QStringLiteral("QVProcBarStop")))
{
}

QVProcBarViewController::~QVProcBarViewController()
{
    m_stopAutoImport.store(true);
    waitForAutoImportMonitor();
    for (const auto& bar : bars())
        letGo(*bar);
}

std::shared_ptr<QVProcBarViewController> QVProcBarViewController::sharedQVProcBarViewController()
{
    return OBLSingleton<QVProcBarViewController>::instance();
}

std::shared_ptr<QVProcBarViewController> QVProcBarViewController::makeSingleton()
{
    return OBLViewController::make<QVProcBarViewController>();
}

std::unique_ptr<QWidget> QVProcBarViewController::loadView()
{
    auto widget = std::make_unique<QWidget>();
    widget->resize(stripWidth, stripHeight);
    widget->setMinimumHeight(stripHeight);
    auto* layout = new QVBoxLayout(widget.get()); // owned by the widget
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

std::shared_ptr<QVBaseProcBarViewController> QVProcBarViewController::showProBarVC(int kind, int commonType,
                                                                                 const QString& operationID)
{
    // Background identification pauses while a bar is up.
    OBLNotificationCenter::defaultCenter()->postAsync(
        OBLNotification(QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_FINISHED)));
    const auto self = shared_from_this();
    std::shared_ptr<QVBaseProcBarViewController> bar;
    std::shared_ptr<QVBaseProcBarViewController> dropped;
    if (kind == QVBaseProcBarViewController::CommonBar) {
        auto common = OBLViewController::make<QVCommonProBarViewController>(commonType, operationID);
        common->setProgressDelegate(std::static_pointer_cast<QVProcBarDelegate>(self));
        const std::scoped_lock lock(m_mutex);
        dropped = std::exchange(m_commonPBVC, common);
        bar = common;
    } else if (kind == QVBaseProcBarViewController::DeviceBar) {
        auto device = OBLViewController::make<QVDeviceProBarViewController>(operationID);
        device->setDevicePBVCDelegate(std::static_pointer_cast<QVDeviceProBarViewControllerDelegate>(self));
        const std::scoped_lock lock(m_mutex);
        dropped = std::exchange(m_devicePBVC, device);
        bar = device;
    } else {
        auto wait = OBLViewController::make<QVWaitProBarViewController>(kind, operationID);
        wait->setWaitPBVCDelegate(std::static_pointer_cast<QVWaitProBarViewControllerDelegate>(self));
        const std::scoped_lock lock(m_mutex);
        dropped = std::exchange(m_waitPBVC, wait);
        bar = wait;
    }
    if (dropped)
        letGo(*dropped);
    // A task does not wait for the main thread, which may be waiting for
    // the task: the bar is there at once and its view follows in order.
    auto place = [area = QPointer<QVProcBarViewController>(this), kind, bar, dropped] {
        if (area)
            area->placeBar(kind, bar, dropped);
    };
    if (!OBLMainThread::isMainThread()) {
        OBLMainThread::async(place);
        return bar;
    }
    place();
    // Showing the pane for the first time may have made this kind anew.
    std::shared_ptr<QVBaseProcBarViewController> shown;
    if (kind == QVBaseProcBarViewController::CommonBar)
        shown = commonPBVC();
    else if (kind == QVBaseProcBarViewController::DeviceBar)
        shown = devicePBVC();
    else
        shown = waitPBVC();
    if (!shown)
        return bar;
    shown->setUuid(operationID);
    return shown;
}

bool QVProcBarViewController::isSyncBar(const QVBaseProcBarViewController& bar)
{
    return bar.kind() == QVBaseProcBarViewController::CommonBar && bar.commonType() == 2;
}

void QVProcBarViewController::letGo(QVBaseProcBarViewController& bar)
{
    // The sync's bar still tells the sync's end, which frees the Sync
    // button: another task's bar may take its place while the sync ends
    // (the library's import of the pictures the sync brought starts then),
    // and a sync never ended here would leave the button dead.
    if (!isSyncBar(bar))
        bar.setProgressDelegate(nullptr);
    if (auto* device = dynamic_cast<QVDeviceProBarViewController*>(&bar))
        device->setDevicePBVCDelegate(nullptr);
    if (auto* wait = dynamic_cast<QVWaitProBarViewController*>(&bar))
        wait->setWaitPBVCDelegate(nullptr);
    bar.markDropped();
}

void QVProcBarViewController::placeBar(int kind, const std::shared_ptr<QVBaseProcBarViewController>& bar,
                                       const std::shared_ptr<QVBaseProcBarViewController>& dropped)
{
    removeBarView(dropped);
    if (!bar->isDropped()) {
        QWidget* strip = view();
        bar->view()->setGeometry(strip->rect());
        if (kind == QVBaseProcBarViewController::CommonBar) {
            addBarView(bar);
            removeBarView(devicePBVC());
            removeBarView(waitPBVC());
        } else if (kind == QVBaseProcBarViewController::DeviceBar) {
            if (commonPBVC() || waitPBVC()) {
                PCLogControl::outputLog("other op is running,show device view when finish current op");
            } else {
                addBarView(bar);
                removeBarView(commonPBVC());
                removeBarView(waitPBVC());
            }
        } else {
            addBarView(bar);
            removeBarView(commonPBVC());
            removeBarView(devicePBVC());
        }
    }
    if (view()->isHidden())
        QVShellDelegate::shared()->showProgressStrip();
}

QList<std::shared_ptr<QVBaseProcBarViewController>> QVProcBarViewController::bars() const
{
    const std::scoped_lock lock(m_mutex);
    QList<std::shared_ptr<QVBaseProcBarViewController>> held;
    if (m_commonPBVC)
        held.append(m_commonPBVC);
    if (m_devicePBVC)
        held.append(m_devicePBVC);
    if (m_waitPBVC)
        held.append(m_waitPBVC);
    return held;
}

std::shared_ptr<QVCommonProBarViewController> QVProcBarViewController::commonPBVC() const
{
    const std::scoped_lock lock(m_mutex);
    return m_commonPBVC;
}

std::shared_ptr<QVDeviceProBarViewController> QVProcBarViewController::devicePBVC() const
{
    const std::scoped_lock lock(m_mutex);
    return m_devicePBVC;
}

std::shared_ptr<QVWaitProBarViewController> QVProcBarViewController::waitPBVC() const
{
    const std::scoped_lock lock(m_mutex);
    return m_waitPBVC;
}

void QVProcBarViewController::addBarView(const std::shared_ptr<QVBaseProcBarViewController>& bar)
{
    if (!bar)
        return;
    QWidget* barView = bar->view();
    if (barView->parentWidget() != view())
        view()->layout()->addWidget(barView);
    barView->show();
}

void QVProcBarViewController::removeBarView(const std::shared_ptr<QVBaseProcBarViewController>& bar)
{
    if (bar && bar->isViewLoaded() && bar->view()->parentWidget() == view())
        bar->releaseViewFromParent();
}

void QVProcBarViewController::cleanCommonPBVC(const QVBaseProcBarViewController* only)
{
    std::shared_ptr<QVCommonProBarViewController> bar;
    {
        const std::scoped_lock lock(m_mutex);
        // A task may have put up its own bar since the caller looked: that
        // one stays.
        if (only && m_commonPBVC.get() != only)
            return;
        bar.swap(m_commonPBVC);
    }
    if (!bar)
        return;
    letGo(*bar);
    removeBarView(bar);
}

void QVProcBarViewController::cleanDevicePBVC()
{
    std::shared_ptr<QVDeviceProBarViewController> bar;
    {
        const std::scoped_lock lock(m_mutex);
        bar.swap(m_devicePBVC);
    }
    if (!bar)
        return;
    letGo(*bar);
    removeBarView(bar);
}

void QVProcBarViewController::cleanWaitPBVC()
{
    std::shared_ptr<QVWaitProBarViewController> bar;
    {
        const std::scoped_lock lock(m_mutex);
        bar.swap(m_waitPBVC);
    }
    if (!bar)
        return;
    letGo(*bar);
    removeBarView(bar);
}

void QVProcBarViewController::removeBar(const QVBaseProcBarViewController* bar)
{
    OBLMainThread::async([area = QPointer<QVProcBarViewController>(this), bar] {
        if (!area || !bar)
            return;
        if (area->commonPBVC().get() == bar)
            area->cleanCommonPBVC();
        else if (area->devicePBVC().get() == bar)
            area->cleanDevicePBVC();
        else if (area->waitPBVC().get() == bar)
            area->cleanWaitPBVC();
    });
}

void QVProcBarViewController::finishProgress(const QVProcBarPtr& bar)
{
    if (!bar)
        return;
    if (bar != std::static_pointer_cast<QVBaseProcBarViewController>(commonPBVC())) {
        // A bar let go already: of its end only a sync's concerns the strip.
        if (isSyncBar(*bar))
            syncFinished();
        return;
    }
    PCLogControl::outputLog("in:QVProcBarController method:finishProgress begin");
    if (bar->commonType() == 2)
        syncFinished();
    cleanCommonPBVC(bar.get());
    finish();
    PCLogControl::outputLog("in:QVProcBarController method:finishProgress end");
}

void QVProcBarViewController::finish()
{
    removeBarView(commonPBVC());
    removeBarView(waitPBVC());
    addBarView(devicePBVC());
    const auto center = OBLNotificationCenter::defaultCenter();
    center->postOnMainThread(OBLNotification(QString::fromLatin1(QV_NOTIFICATION_PROGRESS_FINISHED)), false);
    // Background identification resumes a second after the bar has gone.
    OBLClock::current()->startTimer(std::chrono::seconds(1), OBLClock::TimerThread::Worker, [center] {
        center->postAsync(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_STARTED)));
    });
}

void QVProcBarViewController::stopProgress(const QVProcBarPtr& bar)
{
    PCLogControl::outputLog("user start cancel task in method:stopProgress");
    if (bar && bar->commonType() == 2 && bar->kind() == QVBaseProcBarViewController::CommonBar)
        syncStop();
    auto work = [area = QPointer<QVProcBarViewController>(this), bar] {
        if (area)
            area->handelUIWhenStopProgress(bar);
    };
    if (OBLMainThread::isMainThread())
        work();
    else
        OBLMainThread::async(work);
    PCLogControl::outputLog("user end cancel task in method:stopProgress");
}

bool QVProcBarViewController::handelUIWhenStopProgress(const QVProcBarPtr& bar)
{
    const auto operations = OBLTaskQueue::sharedOBLTaskQueue()->operations();
    if (operations.empty())
        return false;
    const auto first = std::dynamic_pointer_cast<QVOBLTask>(operations.front());
    const qint32 type = first ? first->opType() : QVOBLTask::TaskTypeNone;
    if (type != QVOBLTask::TaskTypeSendToPhone && type != QVOBLTask::TaskTypeRemoveFromPhone) {
        stop(bar);
        return true;
    }
    if (first->getTaskCount() > 0) {
        const QString key = QStringLiteral("DialogBody_CancelAllTasks");
        const auto boxes = QVMessageBox::sharedQVMessageBox();
        // The box replaces one still open from an earlier press (same key).
        const int answer = boxes->messageBox(OBLLocalization::localizedString(QStringLiteral("DialogTitle_CancelAllTasks")),
                                             QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
                                             OBLLocalization::localizedString(key), key);
        boxes->removeObjectFromMessageUUID(key);
        if (answer != 1) {
            if (const auto common = std::dynamic_pointer_cast<QVCommonProBarViewController>(bar))
                common->enableStopButnWhenUserCancel();
            return false;
        }
    }
    stop(bar);
    return true;
}

void QVProcBarViewController::stop(const QVProcBarPtr& bar)
{
    if (!bar)
        return;
    const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
    const auto operations = queue->operations();
    if (operations.empty())
        return;
    const auto first = std::dynamic_pointer_cast<QVOBLTask>(operations.front());
    if (first)
        first->cancelComplete();
    queue->cancelOprationByUUID(bar->uuid());
    if (!first || (first->opType() != QVOBLTask::TaskTypeBackup && first->opType() != QVOBLTask::TaskTypeRestore))
        return;
    if (!OBLMainThread::isMainThread()) {
        first->waitUntilFinished();
        return;
    }
    // On the main thread the wait keeps the event loop turning: the backup
    // may need the main thread to wind down.
    QEventLoop loop;
    std::thread waiter([first, quit = QPointer<QEventLoop>(&loop)] {
        first->waitUntilFinished();
        OBLMainThread::async([quit] {
            if (quit)
                quit->quit();
        });
    });
    if (!first->isFinished())
        loop.exec();
    waiter.join();
}

void QVProcBarViewController::syncFinish(const QVProcBarPtr&)
{
    cleanCommonPBVC();
    finish();
}

void QVProcBarViewController::stopWaitProgress(const QVProcBarPtr& bar)
{
    stop(bar);
}

void QVProcBarViewController::finishWaitProgress(const QVProcBarPtr& bar)
{
    if (!bar || bar != std::static_pointer_cast<QVBaseProcBarViewController>(waitPBVC()))
        return;
    cleanWaitPBVC();
    finish();
}

void QVProcBarViewController::postNotification(const QVariantMap& dictionary)
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(dictionary.value(QStringLiteral("notification")).toString()));
}

OBLOperationQueue& QVProcBarViewController::backgroundQueue()
{
    return *m_backgroundQueue;
}

namespace {

// The engine's road to the strip: each call goes to the singleton as the
// engine's calls by name did, so the strip is still made on first use.
class QVProcBarStripAnswer final : public QVProgressStrip
{
public:
    std::shared_ptr<QVBaseProcBarViewController> showProBarVC(int kind, int commonType,
                                                              const QString& operationID) override
    {
        return QVProcBarViewController::sharedQVProcBarViewController()->showProBarVC(kind, commonType, operationID);
    }

    void enableStopButnWhenUserCancel() override
    {
        if (const auto bar = QVProcBarViewController::sharedQVProcBarViewController()->commonPBVC())
            bar->enableStopButnWhenUserCancel();
    }

    void stop(const std::shared_ptr<QVBaseProcBarViewController>& bar) override
    {
        QVProcBarViewController::sharedQVProcBarViewController()->stop(bar);
    }
};

QVProcBarStripAnswer stripAnswer;
// Registered as the library loads, as the shell registers its own answer.
[[maybe_unused]] const bool stripAnswerRegistered = (QVProgressStrip::setShared(&stripAnswer), true);

} // namespace
