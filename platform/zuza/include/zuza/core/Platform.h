#pragma once
// The platform process around a loaded package: its component thread, the
// package description, the running background components and pages, alarms,
// notifications and the lock-screen state.
//
// Every component entry point (page, delegate, declared subscriber) runs on
// the component thread, one after the other. The host program (or a test)
// starts the platform, declares which actions reach which component, and
// stops it at the end, which ends every component still alive.
#include <zuza/base/String.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zuza::core {

class Component;
class Delegate;
class Demand;
class DemandFilter;
class Page;
class PendingDemand;
struct RunningDelegationInfo;

class Platform {
public:
    static Platform& getInstance();
    ~Platform();

    void setPackageName(const base::String& name);
    base::String getPackageName() const;

    // The package description: the actions that reach each component class.
    void declareComponent(const base::String& className, const DemandFilter& filter);
    void clearDeclarations();

    // Starts the component thread and the alarm thread.
    void start();
    // Dismisses every running background component, ends every page, runs
    // what was posted before, and ends both threads.
    void stop();
    bool isComponentThread() const;
    void post(std::function<void()> task);
    // Waits until the component thread has run everything posted before;
    // true at once on the component thread itself.
    bool waitIdle(std::chrono::milliseconds patience);

    // A demand for a page: the page its class name names, else the page
    // declared for its action.
    void startPage(const Demand& demand);
    // Pages alive (started and not finished).
    size_t getPageCount() const;
    // A demand for a background component, likewise: created and loaded
    // when not running, then invoked.
    void invokeDelegate(const Demand& demand);
    // A broadcast for the declared subscribers: each gets a new instance.
    void deliverToComponents(const Demand& broadcast);
    // The component asks to end: it is dismissed on the component thread.
    void revokeDelegate(Delegate* delegate);
    std::vector<RunningDelegationInfo> getRunningDelegations(int maxNum) const;
    // Called on the component thread after a background component ended.
    void setDelegationEndedListener(std::function<void(const std::string& className)> listener);

    // Foreground state of background components (-1: not in the foreground).
    void setForeground(Delegate* delegate, int notificationId);
    int getForegroundId(const base::String& className) const;

    // Notifications on show, by tag and id.
    void showNotification(const base::String& tag, int id);
    size_t getNotificationCount() const;

    // Alarms, timed by the platform clock (zuza::base::Clock).
    void setAlarm(int type, int64_t triggerAtMillis, const PendingDemand& operation);
    void cancelAlarm(const PendingDemand& operation);
    // Sends every alarm broadcast that is due; returns how many.
    int fireDueAlarms();
    // False when no such alarm is set.
    bool getAlarmTime(const PendingDemand& operation, int64_t& triggerAtMillis) const;
    // Tells the alarm thread that the clock moved.
    void clockChanged();

    // The lock screen.
    void setKeyguardState(bool locked, bool secure);
    bool isKeyguardLocked() const;
    bool isKeyguardSecure() const;

private:
    struct Delegation;
    struct LivePage;
    struct Alarm;

    Platform();
    void runComponentThread();
    void runAlarmThread();
    base::String declaredFor(const base::String& action, int typeCode) const;
    void doStartPage(const Demand& demand);
    void doInvoke(const Demand& demand);
    void doDismiss(Delegation* delegation);
    void doDeliver(const Demand& broadcast);
    void endAll();

    mutable std::mutex mutex;
    std::mutex alarmFiringMutex;
    std::condition_variable taskAdded;
    std::condition_variable alarmsChanged;
    std::deque<std::function<void()>> tasks;
    std::thread componentThread;
    std::thread alarmThread;
    std::thread::id componentThreadId;
    bool stopping = false;
    bool running = false;
    base::String packageName;
    std::vector<std::pair<std::string, std::unique_ptr<DemandFilter>>> declarations;
    std::vector<std::unique_ptr<Delegation>> delegations;
    std::vector<std::unique_ptr<LivePage>> pages;
    std::vector<Alarm> alarms;
    std::map<std::string, int> notifications;
    std::function<void(const std::string&)> delegationEnded;
    int nextStartId = 0;
    uint64_t lastDelegationId = 0;
    bool keyguardLocked = false;
    bool keyguardSecure = false;
};

} // namespace zuza::core
