#include "OBLPresenter.h"

#include "OBLClock.h"
#include "OBLDialogPresenter.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>

#include <condition_variable>
#include <mutex>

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
    // start runs before waitForResult returns (or never), so it may take
    // the arguments by reference.
    return waitForResult([this, &box](Done done) { beginMessageBox(box, std::move(done)); }, box.cancelResult);
}

int OBLPresenter::runModalWindow(const QString& key, const WindowFactory& makeWindow, int cancelResult)
{
    return waitForResult(
        [this, &key, &makeWindow, cancelResult](Done done) {
            beginModalWindow(key, makeWindow, cancelResult, std::move(done));
        },
        cancelResult);
}

OBLPresenter::DialogId OBLPresenter::beginMessageBox(const MessageBox& box, Done done)
{
    if (OBLMainThread::quitHasBegun()) {
        done(box.cancelResult);
        return 0;
    }
    return openMessageBox(box, std::move(done));
}

OBLPresenter::DialogId OBLPresenter::beginModalWindow(const QString& key, const WindowFactory& makeWindow,
                                                      int cancelResult, Done done)
{
    if (OBLMainThread::quitHasBegun()) {
        done(cancelResult);
        return 0;
    }
    return openModalWindow(key, makeWindow, cancelResult, std::move(done));
}

namespace {

// One caller's wait for its dialog; shared with the Done, which may come
// after the caller has stopped waiting (quit).
struct Wait
{
    std::mutex mutex;
    std::condition_variable cv;
    bool ended = false;
    int result = 0;
    QPointer<QEventLoop> loop; // main thread only

    void end(int answer)
    {
        {
            const std::scoped_lock lock(mutex);
            if (ended)
                return;
            ended = true;
            result = answer;
        }
        cv.notify_all();
    }
};

} // namespace

int OBLPresenter::waitForResult(std::function<void(Done)> start, int cancelResult)
{
    if (OBLMainThread::quitHasBegun())
        return cancelResult;
    const auto wait = std::make_shared<Wait>();
    if (OBLMainThread::isMainThread()) {
        QEventLoop loop;
        wait->loop = &loop;
        start([wait](int answer) {
            wait->end(answer);
            // A nested wait above this one keeps running: this loop ends
            // when control comes back down to it.
            if (wait->loop)
                wait->loop->quit();
        });
        bool ended = false;
        {
            const std::scoped_lock lock(wait->mutex);
            ended = wait->ended;
        }
        if (!ended)
            loop.exec(); // an application exit ends it too
        wait->loop = nullptr;
        const std::scoped_lock lock(wait->mutex);
        return wait->ended ? wait->result : cancelResult;
    }
    // A worker: the dialog is shown by a short hop, and the worker waits
    // on its own, so the main thread's loop never holds it up. The clock's
    // interrupt at quit ends the wait.
    const bool started = OBLMainThread::sync([&start, wait] { start([wait](int answer) { wait->end(answer); }); });
    if (!started)
        return cancelResult;
    std::unique_lock lock(wait->mutex);
    OBLClock::current()->wait(lock, wait->cv, [&] { return wait->ended; });
    return wait->ended ? wait->result : cancelResult;
}

void OBLPresenter::closeDialog(DialogId, int) {}

void OBLPresenter::endModalRun() {}

void OBLPresenter::resumeModal(DialogId) {}

bool OBLPresenter::isShown(DialogId) const
{
    return false;
}

int OBLPresenter::presentMessageBox(const MessageBox& box)
{
    return box.cancelResult;
}

int OBLPresenter::presentModalWindow(const QString&, const WindowFactory&, int cancelResult)
{
    return cancelResult;
}

OBLPresenter::DialogId OBLPresenter::openMessageBox(const MessageBox& box, Done done)
{
    done(presentMessageBox(box));
    return 0;
}

OBLPresenter::DialogId OBLPresenter::openModalWindow(const QString& key, const WindowFactory& makeWindow,
                                                     int cancelResult, Done done)
{
    done(presentModalWindow(key, makeWindow, cancelResult));
    return 0;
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
