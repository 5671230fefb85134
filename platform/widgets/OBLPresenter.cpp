#include "OBLPresenter.h"

#include "OBLClock.h"
#include "OBLDialogPresenter.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"

#include <QDialog>
#include <QPointer>

OBLPresenter::~OBLPresenter() = default;

std::shared_ptr<OBLPresenter> OBLPresenter::shared()
{
    return OBLSingleton<OBLPresenter>::instance();
}

std::shared_ptr<OBLPresenter> OBLPresenter::makeSingleton()
{
    return std::make_shared<OBLDialogPresenter>();
}

int OBLPresenter::showMessageBox(const MessageBox& box)
{
    int answer = box.cancelResult;
    if (OBLMainThread::quitHasBegun() || !OBLMainThread::sync([&] { answer = presentMessageBox(box); }))
        return box.cancelResult;
    return OBLMainThread::quitHasBegun() ? box.cancelResult : answer;
}

int OBLPresenter::runModalWindow(const QString& key, const WindowFactory& makeWindow, int cancelResult)
{
    int answer = cancelResult;
    if (OBLMainThread::quitHasBegun()
        || !OBLMainThread::sync([&] { answer = presentModalWindow(key, makeWindow, cancelResult); }))
        return cancelResult;
    return OBLMainThread::quitHasBegun() ? cancelResult : answer;
}

QStringList OBLPresenter::runPanel(const Panel& panel)
{
    QStringList chosen;
    if (OBLMainThread::quitHasBegun() || !OBLMainThread::sync([&] { chosen = presentPanel(panel); }))
        return {};
    return OBLMainThread::quitHasBegun() ? QStringList() : chosen;
}

bool OBLPresenter::openUrl(const QUrl& url)
{
    bool opened = false;
    if (OBLMainThread::quitHasBegun() || !OBLMainThread::sync([&] { opened = presentUrl(url); }))
        return false;
    return opened;
}

OBLPresenter::DelayedCallId OBLPresenter::performAfterDelay(std::chrono::milliseconds delay,
                                                            std::function<void()> call, QObject* context)
{
    const bool bound = context != nullptr;
    return OBLClock::current()->startTimer(
        delay, OBLClock::TimerThread::Main,
        [call = std::move(call), guard = QPointer<QObject>(context), bound] {
            if (bound && !guard)
                return;
            call();
        });
}

void OBLPresenter::cancelDelayedCall(DelayedCallId id)
{
    OBLClock::current()->stopTimer(id);
}
