#pragma once
// What the bars of the progress strip tell their delegate (the strip's
// controller). Every operation is optional: a bar sends one only when
// answers() says the delegate takes it.
#include <memory>

class QVBaseProcBarViewController;
using QVProcBarPtr = std::shared_ptr<QVBaseProcBarViewController>;

// The common bar's delegate.
class QVProcBarDelegate
{
public:
    enum class Method { stopProgress, finishProgress };

    virtual ~QVProcBarDelegate() = default;
    // By default only stopProgress.
    virtual bool answers(Method method) const { return method == Method::stopProgress; }

    // On a background thread, after the Stop button was disabled. By default
    // the bar's own task is stopped (QVProcBarViewController::stop).
    virtual void stopProgress(const QVProcBarPtr& bar);
    // On the main thread: the bar has ended.
    virtual void finishProgress(const QVProcBarPtr&) {}
};
using QVCommonProBarViewControllerDelegate = QVProcBarDelegate;

// The device bar's delegate.
class QVDeviceProBarViewControllerDelegate
{
public:
    enum class Method { syncStart, syncFinish, deviceVanished };

    virtual ~QVDeviceProBarViewControllerDelegate() = default;
    virtual bool answers(Method) const { return false; }

    // On a background thread: the sync button was pressed.
    virtual void syncStart(const QVProcBarPtr&) {}
    // On the main thread.
    virtual void syncFinish(const QVProcBarPtr&) {}
    virtual void deviceVanished() {}
};

// The wait bar's delegate.
class QVWaitProBarViewControllerDelegate
{
public:
    enum class Method { stopWaitProgress, finishWaitProgress };

    virtual ~QVWaitProBarViewControllerDelegate() = default;
    virtual bool answers(Method) const { return false; }

    // On a background thread.
    virtual void stopWaitProgress(const QVProcBarPtr&) {}
    // On the main thread.
    virtual void finishWaitProgress(const QVProcBarPtr&) {}
};
