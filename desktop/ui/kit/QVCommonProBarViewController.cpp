#include "QVCommonProBarViewController.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "PCGenerallyButton.h"
#include "PCLogControl.h"
#include "PCProgressIndicator.h"
#include "PCTextField.h"
#include "QVProcBarDelegate.h"
#include "QVProcBarViewController.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

QVCommonProBarViewController::QVCommonProBarViewController(int commonType, const QString& operationID)
    : QVBaseProcBarViewController(CommonBar, commonType, operationID)
{
}

QVCommonProBarViewController::~QVCommonProBarViewController()
{
    setProgressDelegate(nullptr);
}

QString QVCommonProBarViewController::getTitleFromCommonPBVCType(int type)
{
    switch (type) {
    case 1:
        return OBLLocalization::localizedString(QStringLiteral("SETTING_IMPORT"), {}, QStringLiteral(""));
    case 2:
        return QStringLiteral("Sync");
    case 3:
        return QStringLiteral("Backup");
    case 4:
        return QStringLiteral("Restore");
    case 5:
        return OBLLocalization::localizedString(QStringLiteral("UPDATING_CONTENT"), {}, QStringLiteral(""));
    default:
        return QStringLiteral("Wait");
    }
}

std::unique_ptr<QWidget> QVCommonProBarViewController::loadView()
{
    auto widget = std::make_unique<QWidget>();
    widget->resize(QVProcBarViewController::stripWidth, QVProcBarViewController::stripHeight);
    m_progressTitle = new PCTextField(widget.get());
    m_progressIndicator = new PCProgressIndicator(widget.get());
    m_stopButn = new PCGenerallyButton(widget.get());
    connect(m_stopButn, &QAbstractButton::clicked, this, &QVCommonProBarViewController::stopProgressAction);
    widget->installEventFilter(this);
    return widget;
}

void QVCommonProBarViewController::viewDidLoad()
{
    m_progressTitle->setStyleSheet(QStringLiteral("color: black"));
    // The task may have reported progress before the main thread loaded the
    // view: that title stays, the type's own is only the first one.
    showTitle(adoptTitleIfNone(getTitleFromCommonPBVCType(type())));
    m_progressIndicator->setBackgroundImage(PCProgressIndicator::imageNamed(QStringLiteral("updateProgressBarBG")));
    m_progressIndicator->setProgressImage(
        PCProgressIndicator::imageNamed(QStringLiteral("bg_player_progress_thumb_middle")));
    m_progressIndicator->setDoubleValue(0);
    m_stopButn->setTitle(OBLLocalization::localizedString(QStringLiteral("Files_Conflict_Button_Stop"), {},
                                                          QStringLiteral("")));
    layOut();
}

void QVCommonProBarViewController::layOut()
{
    const int width = view()->width();
    // Title above the bar, Stop at the right; y measured from the top.
    m_stopButn->setGeometry(width - 66, 22, 58, 24);
    m_progressTitle->setGeometry(10, 8, std::max(0, width - 84), 18);
    m_progressIndicator->setGeometry(10, 32, std::max(0, width - 84), 8);
}

bool QVCommonProBarViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view())
        layOut();
    return QVBaseProcBarViewController::eventFilter(watched, event);
}

QAbstractButton* QVCommonProBarViewController::stopButton()
{
    view();
    return m_stopButn;
}

PCTextField* QVCommonProBarViewController::titleField()
{
    view();
    return m_progressTitle;
}

PCProgressIndicator* QVCommonProBarViewController::progressIndicator()
{
    view();
    return m_progressIndicator;
}

void QVCommonProBarViewController::setProgressBarTitle(const QString& title)
{
    setTitleState(title);
    showTitle(title);
}

void QVCommonProBarViewController::showTitle(const QString& title)
{
    view();
    m_progressTitle->setText(title);
    m_progressTitle->setToolTipString(title);
    PCLogControl::outputLog("setProgressBarTitle:%s", qPrintable(title));
}

void QVCommonProBarViewController::setProgress(double progress)
{
    view();
    m_progressIndicator->setDoubleValue(progress);
    setShownFraction(m_progressIndicator->doubleValue());
}

void QVCommonProBarViewController::paintNow()
{
    if (isViewLoaded() && view()->isVisible())
        view()->repaint();
}

void QVCommonProBarViewController::enableStopButnWhenUserCancel()
{
    view();
    m_stopButn->setEnabled(true);
}

void QVCommonProBarViewController::start(const QString& title)
{
    QVBaseProcBarViewController::start(title);
    // The view shows the bar's title as it is when the main thread gets
    // there: a later report may have set a newer one meanwhile.
    // Only whether a title came along crosses threads: a copy of the text
    // would share its block with the caller's string.
    auto work = [bar = QPointer<QVCommonProBarViewController>(this), hasTitle = !title.isNull()] {
        if (bar && hasTitle)
            bar->showTitle(bar->title());
    };
    if (OBLMainThread::isMainThread())
        work();
    else
        OBLMainThread::async(work);
}

void QVCommonProBarViewController::progressing(double progress, const QString& title)
{
    QVBaseProcBarViewController::progressing(progress, title);
    const double shown = fraction();
    // As with start: the newest title, not this report's.
    auto work = [bar = QPointer<QVCommonProBarViewController>(this), shown, hasTitle = !title.isNull()] {
        if (!bar)
            return;
        if (hasTitle)
            bar->showTitle(bar->title());
        bar->setProgressFromNumber(float(shown));
        // A task's end is painted now: the next task's first report, or the
        // bar's going, may follow before Qt's deferred paint would run.
        if (shown >= 1.0)
            bar->paintNow();
    };
    // Never waits for the main thread.
    if (OBLMainThread::isMainThread())
        work();
    else
        OBLMainThread::async(work);
}

void QVCommonProBarViewController::finishProgress()
{
    PCLogControl::outputLog("QVCommonProBarVC:finishProgress:begin");
    setFinished();
    // The delegate is read where it is called: a bar let go meanwhile has none.
    auto tell = [weakBar = weak_from_this()] {
        const auto bar = weakBar.lock();
        if (!bar)
            return;
        // The last report queued before this one has set the bar, but its
        // paint waits behind every other queued event: paint it before the
        // delegate takes the bar away, so the window shows where it ended.
        static_cast<QVCommonProBarViewController*>(bar.get())->paintNow();
        const auto delegate = bar->progressDelegate();
        if (delegate && delegate->answers(QVProcBarDelegate::Method::finishProgress))
            delegate->finishProgress(bar);
    };
    if (OBLMainThread::isMainThread()) {
        PCLogControl::outputLog("QVCommonProBarVC:finishProgress1");
        tell();
        PCLogControl::outputLog("QVCommonProBarVC:finishProgress2");
    } else {
        PCLogControl::outputLog("QVCommonProBarVC:finishProgress3");
        OBLMainThread::async(tell);
        PCLogControl::outputLog("QVCommonProBarVC:finishProgress4");
    }
    PCLogControl::outputLog("QVCommonProBarVC:finishProgress:end");
}

bool QVCommonProBarViewController::executeProcBarVCBlock(const std::function<void()>& block, bool isBreak)
{
    const std::scoped_lock lock(m_executeLock);
    if (!isBreak && !waitUntilComplete() && !isDropped())
        PCLogControl::outputLog("QVCommonProBarVC:executeProcBarVCBlock: the bar did not show its end in time");
    finishProgress();
    if (block)
        block();
    return true;
}

void QVCommonProBarViewController::stopProgressAction()
{
    view();
    m_stopButn->setEnabled(false);
    const auto delegate = progressDelegate();
    if (!delegate || !delegate->answers(QVProcBarDelegate::Method::stopProgress))
        return;
    // Stopping may wait for the task to end: never on the main thread. The
    // bar stays alive until the delegate has returned.
    QVProcBarViewController::sharedQVProcBarViewController()->backgroundQueue().addOperation(
        [delegate, self = shared_from_this()] { delegate->stopProgress(self); });
}
