#include "zuza/core/Platform.h"

#include "zuza/base/Clock.h"
#include "zuza/base/Log.h"
#include "zuza/core/ComponentLoader.h"
#include "zuza/core/Context.h"
#include "zuza/core/Delegate.h"
#include "zuza/core/Demand.h"
#include "zuza/core/DemandFilter.h"
#include "zuza/core/Page.h"
#include "zuza/core/PageManager.h"
#include "zuza/core/PendingDemand.h"
#include "zuza/core/Subscriber.h"

#include <algorithm>
#include <exception>
#include <unistd.h>

namespace zuza::core {

namespace {

constexpr const char* kTag = "zuza";

// The alarm thread looks at the clock at least this often, so that a clock
// set forward is noticed even without clockChanged().
constexpr int64_t kLongestAlarmWaitMillis = 1000;

template <class Function>
void guarded(const char* what, Function&& function)
{
    try {
        function();
    } catch (const std::exception& error) {
        base::__zuza_glog__(kTag, 5, "%s failed: %s", what, error.what());
    } catch (...) {
        base::__zuza_glog__(kTag, 5, "%s failed: unknown exception", what);
    }
}

} // namespace

struct Platform::Delegation {
    uint64_t id;
    std::string className;
    std::unique_ptr<Component> instance;
    Delegate* delegate;
    bool revoked = false;
    bool dismissed = false;  // only the component thread reads and writes it
    int foregroundId = -1;
};

struct Platform::LivePage {
    std::string className;
    std::unique_ptr<Component> instance;
    Page* page;
};

struct Platform::Alarm {
    int type;
    int64_t triggerAtMillis;
    PendingDemand operation;
};

Platform& Platform::getInstance()
{
    static Platform instance;
    return instance;
}

Platform::Platform() = default;

Platform::~Platform()
{
    stop();
}

void Platform::setPackageName(const base::String& name)
{
    std::lock_guard lock(mutex);
    packageName = name;
}

base::String Platform::getPackageName() const
{
    std::lock_guard lock(mutex);
    return packageName;
}

void Platform::declareComponent(const base::String& className, const DemandFilter& filter)
{
    std::lock_guard lock(mutex);
    declarations.emplace_back(className.string(), std::make_unique<DemandFilter>(filter));
}

void Platform::clearDeclarations()
{
    std::lock_guard lock(mutex);
    declarations.clear();
}

base::String Platform::declaredFor(const base::String& action, int typeCode) const
{
    std::vector<std::string> candidates;
    {
        std::lock_guard lock(mutex);
        for (const auto& [className, filter] : declarations) {
            if (filter->hasAction(action))
                candidates.push_back(className);
        }
    }
    for (const std::string& className : candidates) {
        if (ComponentLoader::getDefault().hasComponent(className, typeCode))
            return base::String(className);
    }
    return base::String();
}

void Platform::start()
{
    std::lock_guard lock(mutex);
    if (running)
        return;
    running = true;
    stopping = false;
    componentThread = std::thread(&Platform::runComponentThread, this);
    componentThreadId = componentThread.get_id();
    alarmThread = std::thread(&Platform::runAlarmThread, this);
}

void Platform::stop()
{
    {
        std::lock_guard lock(mutex);
        if (!running || stopping)
            return;
        tasks.emplace_back([this] { endAll(); });
        stopping = true;
    }
    taskAdded.notify_all();
    alarmsChanged.notify_all();
    componentThread.join();
    alarmThread.join();
    std::lock_guard lock(mutex);
    running = false;
    stopping = false;
    componentThreadId = std::thread::id();
}

bool Platform::isComponentThread() const
{
    std::lock_guard lock(mutex);
    return running && std::this_thread::get_id() == componentThreadId;
}

void Platform::post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    }
    taskAdded.notify_one();
}

bool Platform::waitIdle(std::chrono::milliseconds patience)
{
    if (isComponentThread())
        return true;
    struct Marker {
        std::mutex mutex;
        std::condition_variable reached;
        bool done = false;
    };
    auto marker = std::make_shared<Marker>();
    post([marker] {
        std::lock_guard lock(marker->mutex);
        marker->done = true;
        marker->reached.notify_all();
    });
    std::unique_lock lock(marker->mutex);
    return marker->reached.wait_for(lock, patience, [&] { return marker->done; });
}

void Platform::runComponentThread()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex);
            taskAdded.wait(lock, [this] { return !tasks.empty() || stopping; });
            if (tasks.empty())
                return;
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        guarded("a component task", task);
    }
}

void Platform::startPage(const Demand& demand)
{
    post([this, demand] { doStartPage(demand); });
}

size_t Platform::getPageCount() const
{
    std::lock_guard lock(mutex);
    return pages.size();
}

void Platform::invokeDelegate(const Demand& demand)
{
    post([this, demand] { doInvoke(demand); });
}

void Platform::deliverToComponents(const Demand& broadcast)
{
    {
        std::lock_guard lock(mutex);
        const bool declared = std::any_of(declarations.begin(), declarations.end(),
                                          [&](const auto& entry) { return entry.second->hasAction(broadcast.getAction()); });
        if (!declared)
            return;
    }
    post([this, broadcast] { doDeliver(broadcast); });
}

void Platform::revokeDelegate(Delegate* delegate)
{
    uint64_t id = 0;
    {
        std::lock_guard lock(mutex);
        for (const auto& record : delegations) {
            if (record->delegate == delegate && !record->revoked) {
                record->revoked = true;
                id = record->id;
            }
        }
    }
    if (id == 0)
        return;
    post([this, id] {
        Delegation* record = nullptr;
        {
            std::lock_guard lock(mutex);
            for (const auto& candidate : delegations) {
                if (candidate->id == id)
                    record = candidate.get();
            }
        }
        if (record)
            doDismiss(record);
    });
}

void Platform::doStartPage(const Demand& demand)
{
    base::String className = demand.getClassName();
    if (className.isEmpty())
        className = declaredFor(demand.getAction(), ComponentLoader::TYPE_PAGE);
    Page* live = nullptr;
    {
        std::lock_guard lock(mutex);
        for (const auto& entry : pages) {
            if (entry->className == className.string() && !entry->page->isFinishing())
                live = entry->page;
        }
    }
    if (live) {
        guarded("onNewDemand", [&] { live->onNewDemand(demand); });
    } else {
        std::unique_ptr<Component> instance =
            ComponentLoader::getDefault().createComponent(className, ComponentLoader::TYPE_PAGE);
        Page* page = dynamic_cast<Page*>(instance.get());
        if (!page) {
            base::__zuza_glog__(kTag, 4, "no page for the demand %s (%s)", demand.getAction().string().c_str(),
                                className.string().c_str());
            return;
        }
        page->demand = demand;
        {
            std::lock_guard lock(mutex);
            pages.push_back(std::make_unique<LivePage>(LivePage{className.string(), std::move(instance), page}));
        }
        guarded("onInit", [&] { page->onInit(nullptr); });
    }
    std::vector<std::unique_ptr<LivePage>> finished;
    {
        std::lock_guard lock(mutex);
        for (auto& entry : pages) {
            if (entry->page->isFinishing())
                finished.push_back(std::move(entry));
        }
        std::erase(pages, nullptr);
    }
    finished.clear();
}

void Platform::doInvoke(const Demand& demand)
{
    // A demand that names no background component (a page's own demand
    // handed on) goes to the one declared for its action.
    base::String className = demand.getClassName();
    if (!ComponentLoader::getDefault().hasComponent(className, ComponentLoader::TYPE_DELEGATE))
        className = declaredFor(demand.getAction(), ComponentLoader::TYPE_DELEGATE);

    Delegate* delegate = nullptr;
    std::vector<Delegation*> revoked;
    {
        std::lock_guard lock(mutex);
        for (const auto& record : delegations) {
            if (record->className != className.string())
                continue;
            if (record->revoked)
                revoked.push_back(record.get());
            else
                delegate = record->delegate;
        }
    }
    if (!delegate) {
        // A component that asked to end goes before a new one starts.
        for (Delegation* record : revoked)
            doDismiss(record);
        std::unique_ptr<Component> instance =
            ComponentLoader::getDefault().createComponent(className, ComponentLoader::TYPE_DELEGATE);
        delegate = dynamic_cast<Delegate*>(instance.get());
        if (!delegate) {
            base::__zuza_glog__(kTag, 4, "no background component for the demand %s (%s)",
                                demand.getAction().string().c_str(), className.string().c_str());
            return;
        }
        {
            std::lock_guard lock(mutex);
            delegations.push_back(std::make_unique<Delegation>(
                Delegation{++lastDelegationId, className.string(), std::move(instance), delegate}));
        }
        guarded("onLoad", [&] { delegate->onLoad(); });
    }
    int startId;
    {
        std::lock_guard lock(mutex);
        startId = ++nextStartId;
    }
    guarded("onInvoke", [&] { delegate->onInvoke(demand, 0, startId); });
}

void Platform::doDismiss(Delegation* record)
{
    if (record->dismissed)
        return;
    record->dismissed = true;
    {
        std::lock_guard lock(mutex);
        record->revoked = true;
    }
    guarded("onDismiss", [&] { record->delegate->onDismiss(); });
    std::unique_ptr<Delegation> ended;
    {
        std::lock_guard lock(mutex);
        for (auto& candidate : delegations) {
            if (candidate.get() == record)
                ended = std::move(candidate);
        }
        std::erase(delegations, nullptr);
    }
    if (!ended)
        return;
    const std::string className = ended->className;
    guarded("destroying a background component", [&] { ended.reset(); });
    std::function<void(const std::string&)> listener;
    {
        std::lock_guard lock(mutex);
        listener = delegationEnded;
    }
    if (listener)
        listener(className);
}

void Platform::doDeliver(const Demand& broadcast)
{
    std::vector<std::string> receivers;
    {
        std::lock_guard lock(mutex);
        for (const auto& [className, filter] : declarations) {
            if (filter->hasAction(broadcast.getAction()))
                receivers.push_back(className);
        }
    }
    for (const std::string& className : receivers) {
        std::unique_ptr<Component> instance =
            ComponentLoader::getDefault().createComponent(className, ComponentLoader::TYPE_SUBSCRIBER);
        Subscriber* subscriber = dynamic_cast<Subscriber*>(instance.get());
        if (!subscriber)
            continue;
        Context context(getPackageName());
        guarded("onReceive", [&] { subscriber->onReceive(&context, broadcast); });
    }
}

void Platform::endAll()
{
    for (;;) {
        Delegation* record = nullptr;
        {
            std::lock_guard lock(mutex);
            if (!delegations.empty())
                record = delegations.front().get();
        }
        if (!record)
            break;
        doDismiss(record);
    }
    std::vector<std::unique_ptr<LivePage>> ended;
    {
        std::lock_guard lock(mutex);
        ended.swap(pages);
    }
    for (auto& entry : ended)
        entry->page->finish();
}

std::vector<RunningDelegationInfo> Platform::getRunningDelegations(int maxNum) const
{
    std::vector<RunningDelegationInfo> running;
    std::lock_guard lock(mutex);
    for (const auto& record : delegations) {
        if (int(running.size()) >= maxNum)
            break;
        if (!record->revoked)
            running.push_back({int(getpid()), ComponentName(packageName, base::String(record->className))});
    }
    return running;
}

void Platform::setDelegationEndedListener(std::function<void(const std::string&)> listener)
{
    std::lock_guard lock(mutex);
    delegationEnded = std::move(listener);
}

void Platform::setForeground(Delegate* delegate, int notificationId)
{
    std::lock_guard lock(mutex);
    for (const auto& record : delegations) {
        if (record->delegate == delegate)
            record->foregroundId = notificationId;
    }
}

int Platform::getForegroundId(const base::String& className) const
{
    std::lock_guard lock(mutex);
    for (const auto& record : delegations) {
        if (record->className == className.string() && !record->revoked)
            return record->foregroundId;
    }
    return -1;
}

void Platform::showNotification(const base::String& tag, int id)
{
    std::lock_guard lock(mutex);
    notifications[tag.string() + "#" + std::to_string(id)] = id;
}

size_t Platform::getNotificationCount() const
{
    std::lock_guard lock(mutex);
    return notifications.size();
}

void Platform::setAlarm(int type, int64_t triggerAtMillis, const PendingDemand& operation)
{
    {
        std::lock_guard lock(mutex);
        std::erase_if(alarms, [&](const Alarm& alarm) { return alarm.operation.sameAs(operation); });
        alarms.push_back(Alarm{type, triggerAtMillis, operation});
    }
    alarmsChanged.notify_all();
}

void Platform::cancelAlarm(const PendingDemand& operation)
{
    {
        std::lock_guard lock(mutex);
        std::erase_if(alarms, [&](const Alarm& alarm) { return alarm.operation.sameAs(operation); });
    }
    alarmsChanged.notify_all();
}

bool Platform::getAlarmTime(const PendingDemand& operation, int64_t& triggerAtMillis) const
{
    std::lock_guard lock(mutex);
    for (const Alarm& alarm : alarms) {
        if (alarm.operation.sameAs(operation)) {
            triggerAtMillis = alarm.triggerAtMillis;
            return true;
        }
    }
    return false;
}

int Platform::fireDueAlarms()
{
    // One firing at a time: a caller returns only once every alarm due by
    // then has been sent, also when the alarm thread took it.
    std::lock_guard firing(alarmFiringMutex);
    const int64_t now = base::currentTimeMillis();
    std::vector<Alarm> due;
    {
        std::lock_guard lock(mutex);
        for (auto alarm = alarms.begin(); alarm != alarms.end();) {
            if (alarm->triggerAtMillis <= now) {
                due.push_back(std::move(*alarm));
                alarm = alarms.erase(alarm);
            } else {
                ++alarm;
            }
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Alarm& a, const Alarm& b) { return a.triggerAtMillis < b.triggerAtMillis; });
    for (const Alarm& alarm : due)
        guarded("an alarm", [&] { alarm.operation.send(); });
    return int(due.size());
}

void Platform::clockChanged()
{
    alarmsChanged.notify_all();
}

void Platform::runAlarmThread()
{
    for (;;) {
        const int64_t now = base::currentTimeMillis();
        bool fire = false;
        {
            std::unique_lock lock(mutex);
            if (stopping)
                return;
            int64_t wait = kLongestAlarmWaitMillis;
            for (const Alarm& alarm : alarms)
                wait = std::min(wait, alarm.triggerAtMillis - now);
            if (wait <= 0)
                fire = true;
            else
                alarmsChanged.wait_for(lock, std::chrono::milliseconds(wait));
        }
        if (fire)
            fireDueAlarms();
    }
}

void Platform::setKeyguardState(bool locked, bool secure)
{
    std::lock_guard lock(mutex);
    keyguardLocked = locked;
    keyguardSecure = secure;
}

bool Platform::isKeyguardLocked() const
{
    std::lock_guard lock(mutex);
    return keyguardLocked;
}

bool Platform::isKeyguardSecure() const
{
    std::lock_guard lock(mutex);
    return keyguardSecure;
}

} // namespace zuza::core
