#include "QVDeviceProBarViewController.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCGenerallyButton.h"
#include "PCLogControl.h"
#include "PCPopupMouseEnteredWindow.h"
#include "PCTextField.h"
#include "QVShellDelegate.h"
#include "QVProcBarDelegate.h"
#include "QVProcBarViewController.h"
#include "QVSyncButnToolTipViewController.h"

#include <QEvent>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace {

constexpr int deviceTitleHeight = 18;
const QColor tipBlue(40, 175, 225);

QString phoneDefaultKey(const QString& phoneUUID, const char* name)
{
    return phoneUUID + QLatin1String(name);
}

} // namespace

QVDeviceProBarViewController::QVDeviceProBarViewController(const QString& operationID)
    : QVBaseProcBarViewController(DeviceBar, 0, operationID)
{
    m_syncButnObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE),
        [bar = QPointer<QVDeviceProBarViewController>(this)](const OBLNotification& notification) {
            bool on = false;
            if (const auto* value = std::any_cast<bool>(&notification.object()))
                on = *value;
            if (bar)
                bar->updateSyncButnState(on);
        },
        OBLNotificationCenter::Delivery::MainThread);
}

QVDeviceProBarViewController::~QVDeviceProBarViewController()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_syncButnObserver);
    setDevicePBVCDelegate(nullptr);
    disTimer();
    if (m_syncToolTipVC && m_syncToolTipVC->isViewLoaded()) {
        if (QWidget* bubble = m_syncToolTipVC->view()->window(); bubble != m_syncToolTipVC->view())
            bubble->close();
    }
}

std::shared_ptr<QVDeviceProBarViewControllerDelegate> QVDeviceProBarViewController::devicePBVCDelegate() const
{
    const std::scoped_lock lock(m_delegateLock);
    return m_delegate.lock();
}

void QVDeviceProBarViewController::setDevicePBVCDelegate(
    const std::shared_ptr<QVDeviceProBarViewControllerDelegate>& delegate)
{
    const std::scoped_lock lock(m_delegateLock);
    m_delegate = delegate;
}

std::unique_ptr<QWidget> QVDeviceProBarViewController::loadView()
{
    auto widget = std::make_unique<QWidget>();
    widget->resize(QVProcBarViewController::stripWidth, QVProcBarViewController::stripHeight);
    m_progressTitle = new PCTextField(widget.get());
    m_progressIndicator = new QProgressBar(widget.get());
    m_progressIndicator->setTextVisible(false);
    m_syncButn = new PCGenerallyButton(widget.get());
    connect(m_syncButn, &QAbstractButton::clicked, this, &QVDeviceProBarViewController::syncAction);
    return widget;
}

void QVDeviceProBarViewController::viewDidLoad()
{
    const int width = view()->width();
    m_progressTitle->setGeometry(10, 0, width - 20, deviceTitleHeight);
    beginAnimation(centredTitleY());
    view()->installEventFilter(this);
    m_progressTitle->setStyleSheet(QStringLiteral("color: black"));
    setProgressBarTitle(OBLLocalization::localizedString(QStringLiteral("No_Phone")));
    m_progressIndicator->setGeometry(10, 30, width - 20, 10);
    m_syncButn->setIsAutoResize(true);
    m_syncButn->setTitle(OBLLocalization::localizedString(QStringLiteral("DEVICE_SYNCHRONIZE")));
    m_syncButn->move(width - m_syncButn->width() - 8, 28);
    m_syncButn->setHidden(true);
    m_syncButn->setEnabled(false);
    fitTitleBesideSyncButton();
    m_progressIndicator->setHidden(true);
    m_hasShowToolTip = false;
}

PCTextField* QVDeviceProBarViewController::titleField()
{
    view();
    return m_progressTitle;
}

PCGenerallyButton* QVDeviceProBarViewController::syncButton()
{
    view();
    return m_syncButn;
}

QProgressBar* QVDeviceProBarViewController::progressIndicator()
{
    view();
    return m_progressIndicator;
}

float QVDeviceProBarViewController::centredTitleY()
{
    return float((view()->height() - m_progressTitle->height()) * 0.5);
}

void QVDeviceProBarViewController::setProgressBarTitle(const QString& title)
{
    setTitleState(title);
    view();
    // Cut with an ellipsis where the Sync button leaves it too little room.
    m_progressTitle->setElidedText(title);
    m_progressTitle->setToolTipString(title);
}

void QVDeviceProBarViewController::start(const QString& title)
{
    QVBaseProcBarViewController::start(title);
    auto work = [bar = QPointer<QVDeviceProBarViewController>(this), title] {
        if (!bar)
            return;
        bar->syncButton()->setEnabled(false);
        if (!title.isNull())
            bar->startMainThread(title);
    };
    if (OBLMainThread::isMainThread())
        work();
    else
        OBLMainThread::async(work);
}

void QVDeviceProBarViewController::startMainThread(const QString& title)
{
    setProgressBarTitle(title);
    beginAnimation(raisedTitleY);
    m_progressIndicator->setRange(0, 100);
    disTimer();
    m_timerClock = OBLClock::current();
    const auto interval = std::chrono::duration_cast<OBLClock::Duration>(std::chrono::duration<double>(1.0 / 30));
    m_connectingTimer = m_timerClock->startTimer(
        interval, OBLClock::TimerThread::Main,
        [bar = QPointer<QVDeviceProBarViewController>(this)] {
            if (bar)
                bar->progress();
        },
        interval);
    m_progressIndicator->setRange(0, 0); // the striped busy bar runs
    m_progressIndicator->setHidden(false);
}

void QVDeviceProBarViewController::progress()
{
    m_progressIndicator->setValue(100);
}

void QVDeviceProBarViewController::disTimer()
{
    if (m_timerClock && m_connectingTimer)
        m_timerClock->stopTimer(m_connectingTimer);
    m_connectingTimer = 0;
    m_timerClock.reset();
}

void QVDeviceProBarViewController::progressing(double progress, const QString& title)
{
    QVBaseProcBarViewController::progressing(progress, title);
    if (title.isNull())
        return;
    auto work = [bar = QPointer<QVDeviceProBarViewController>(this), title] {
        if (bar)
            bar->setProgressBarTitle(title);
    };
    if (OBLMainThread::isMainThread())
        work();
    else
        OBLMainThread::async(work);
}

void QVDeviceProBarViewController::finishProgress()
{
    setFinished();
    OBLMainThread::async([weakBar = weak_from_this()] {
        const auto bar = weakBar.lock();
        if (!bar)
            return;
        const auto delegate = static_cast<QVDeviceProBarViewController*>(bar.get())->devicePBVCDelegate();
        if (delegate && delegate->answers(QVDeviceProBarViewControllerDelegate::Method::syncFinish))
            delegate->syncFinish(bar);
    });
}

void QVDeviceProBarViewController::deviceVanished()
{
    const auto delegate = devicePBVCDelegate();
    if (!delegate || !delegate->answers(QVDeviceProBarViewControllerDelegate::Method::deviceVanished))
        return;
    OBLMainThread::async([bar = QPointer<QVDeviceProBarViewController>(this)] {
        if (!bar)
            return;
        bar->m_hasShowToolTip = false;
        bar->removeToolTip();
        bar->restoreToInitial();
        bar->beginAnimation(bar->centredTitleY());
        if (const auto current = bar->devicePBVCDelegate())
            current->deviceVanished();
    });
}

void QVDeviceProBarViewController::restoreToInitial()
{
    view();
    m_syncButn->setHidden(true);
    m_syncButn->setEnabled(false);
    fitTitleBesideSyncButton();
    setProgressBarTitle(OBLLocalization::localizedString(QStringLiteral("No_Phone")));
    m_progressIndicator->setHidden(true);
    m_progressIndicator->setRange(0, 100);
}

void QVDeviceProBarViewController::beginAnimation(float y)
{
    // The title moves at once: a 0.2 s slide would only hold up the main thread.
    m_titleRaised = y == raisedTitleY;
    placeTitle();
    PCLogControl::outputLog("%d", int(OBLMainThread::isMainThread()));
    PCLogControl::outputLog("The animation did end !");
}

void QVDeviceProBarViewController::placeTitle()
{
    // Measured from the bar's bottom, so it holds only for the height the
    // bar has: a title placed before the bar took its place in the window
    // would sit outside it, leaving the bar without its text.
    const float y = m_titleRaised ? raisedTitleY : centredTitleY();
    QRect frame = m_progressTitle->geometry();
    frame.moveTop(int(view()->height() - y - frame.height()));
    m_progressTitle->setGeometry(frame);
}

bool QVDeviceProBarViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view() && m_progressTitle)
        placeTitle();
    return QVBaseProcBarViewController::eventFilter(watched, event);
}

void QVDeviceProBarViewController::syncAction()
{
    const auto delegate = devicePBVCDelegate();
    if (!delegate || !delegate->answers(QVDeviceProBarViewControllerDelegate::Method::syncStart))
        return;
    QVProcBarViewController::sharedQVProcBarViewController()->backgroundQueue().addOperation(
        [delegate, self = shared_from_this()] { delegate->syncStart(self); });
}

void QVDeviceProBarViewController::updateSyncButnState(bool)
{
    view();
    if (const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice()) {
        const auto& items = phone->deviceMediaDataArray();
        bool pim = false;
        for (qsizetype i = 0; i < std::min<qsizetype>(items.size(), 6); ++i) {
            const qint32 type = items.at(i)->storageType();
            if (items.at(i)->syncOption().syncON() != 0 && (type == 3 || type == 4 || type == 6))
                pim = true;
        }
        m_syncButn->setEnabled(pim);
        if (!phone->deviceStorage().isEmpty() && !pim) {
            const QString uuid = phone->deviceUUID();
            const struct
            {
                const char* name;
                bool value;
            } firstValues[] = {{"ImportAllPhotos", true}, {"ImportPhotosToiPhoto", true}, {"DeleteImportedPhotos", false}};
            for (const auto& first : firstValues) {
                if (!OBLUserDefaults::contains(phoneDefaultKey(uuid, first.name)))
                    OBLUserDefaults::setObject(phoneDefaultKey(uuid, first.name), first.value);
            }
            OBLUserDefaults::synchronize();
            if (OBLUserDefaults::objectForKey(phoneDefaultKey(uuid, "ImportAllPhotos")).toBool()) {
                m_syncButn->setEnabled(true);
            } else if (!items.isEmpty()) {
                const qint64 musicMode = items.at(0)->syncOption().syncMode();
                if ((musicMode & 0x10) || (musicMode & 0x02))
                    m_syncButn->setEnabled(true);
                else if (items.size() > 4 && items.at(4)->syncOption().syncON() != 0)
                    m_syncButn->setEnabled(true);
            }
        }
    }
    disTimer();
    m_progressIndicator->setRange(0, 100);
    m_progressIndicator->setHidden(true);
    m_syncButn->setHidden(false);
    fitTitleBesideSyncButton();
}

void QVDeviceProBarViewController::fitTitleBesideSyncButton()
{
    QRect frame = m_progressTitle->geometry();
    const int end = m_syncButn->isHidden() ? view()->width() - 10 : m_syncButn->x() - 4;
    frame.setWidth(std::max(0, end - frame.x()));
    m_progressTitle->setGeometry(frame);
}

int QVDeviceProBarViewController::calculateToolTipCount() const
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone || phone->deviceUUID().isEmpty())
        return -1;
    return OBLUserDefaults::objectForKey(phoneDefaultKey(phone->deviceUUID(), "PopupToolTipCount")).toInt();
}

void QVDeviceProBarViewController::showSyncButnToolTip()
{
    const int count = calculateToolTipCount();
    if (m_syncToolTipVC || count == -1 || count > 2 || OBLTaskQueue::sharedOBLTaskQueue()->operationCount() > 0 ||
        m_hasShowToolTip)
        return;
    m_hasShowToolTip = true;
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    OBLUserDefaults::setObject(phoneDefaultKey(phone->deviceUUID(), "PopupToolTipCount"), count + 1);
    OBLUserDefaults::synchronize();
    m_syncToolTipVC = OBLViewController::make<QVSyncButnToolTipViewController>();
    m_syncToolTipVC->view()->setGeometry(0, 0, 210, 27);
    m_syncToolTipVC->adjustViewHeight();
    popupMenu(syncButton(), m_syncToolTipVC->view());
    OBLPresenter::shared()->performAfterDelay(
        std::chrono::milliseconds(3000),
        [bar = QPointer<QVDeviceProBarViewController>(this)] {
            if (bar)
                bar->removeToolTip();
        },
        this);
}

void QVDeviceProBarViewController::removeToolTip()
{
    if (!m_syncToolTipVC)
        return;
    if (m_syncToolTipVC->isViewLoaded()) {
        QWidget* tip = m_syncToolTipVC->view();
        if (QWidget* bubble = tip->window(); bubble != tip)
            bubble->close();
    }
    m_syncToolTipVC.reset();
}

QWidget* QVDeviceProBarViewController::popupMenu(QWidget* anchor, QWidget* content)
{
    const auto leftSplit = QVShellDelegate::shared()->leftColumn();
    if (!leftSplit || !anchor || !content)
        return nullptr;
    const QRect anchorFrame(anchor->parentWidget() ? anchor->parentWidget()->mapTo(view(), anchor->pos())
                                                   : anchor->pos(),
                            anchor->size());
    // The middle of the anchor's top edge.
    const QPoint inBar(anchorFrame.x() + anchorFrame.width() / 2, anchorFrame.y());
    const auto bottomPane = leftSplit->progressStrip;
    QWidget* attachedWindow = bottomPane ? bottomPane->view()->window() : view()->window();
    auto* bubble = new PCPopupMouseEnteredWindow(content, view()->mapTo(attachedWindow, inBar), attachedWindow,
                                                 PCPopupMouseEnteredWindow::SideTop, 6);
    bubble->setBorderColor(tipBlue);
    bubble->setBackgroundColor(tipBlue);
    bubble->setViewMargin(2);
    bubble->setHasShadow(true);
    bubble->setBorderWidth(0);
    bubble->setCornerRadius(5);
    bubble->setHasArrow(true);
    bubble->setArrowBaseWidth(15);
    bubble->setArrowHeight(15);
    bubble->setAlphaValue(0.5);
    const auto centre = leftSplit->navigation;
    bubble->runModal(centre ? centre->view()->window() : attachedWindow);
    return nullptr;
}
