#include "HubrixAppDelegate.h"

#include "PCLogControl.h"
#include "QVOBLMainWindow.h"
#include "QVOBLSplashWindowController.h"

#include <atomic>

namespace {

std::atomic<HubrixAppDelegate*> currentDelegate{nullptr};

} // namespace

HubrixAppDelegate::HubrixAppDelegate(QObject* parent) : QObject(parent)
{
    currentDelegate.store(this);
}

HubrixAppDelegate::~HubrixAppDelegate()
{
    HubrixAppDelegate* self = this;
    currentDelegate.compare_exchange_strong(self, nullptr);
}

HubrixAppDelegate* HubrixAppDelegate::appDelegate()
{
    return currentDelegate.load();
}

QVOBLMainWindow* HubrixAppDelegate::window() const
{
    return m_window;
}

void HubrixAppDelegate::setWindow(QVOBLMainWindow* window)
{
    m_window = window;
}

void HubrixAppDelegate::setStepObserver(std::function<void(const char*)> observer)
{
    m_stepObserver = std::move(observer);
}

void HubrixAppDelegate::runSteps(const char* sequence, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        PCLogControl::outputLog("%s: %s", sequence, step.name);
        if (m_stepObserver)
            m_stepObserver(step.name);
        step.run();
    }
}

std::vector<HubrixAppDelegate::Step> HubrixAppDelegate::launchSteps()
{
    return {};
}

std::vector<HubrixAppDelegate::Step> HubrixAppDelegate::lanuchControlSteps()
{
    return {};
}

std::vector<HubrixAppDelegate::Step> HubrixAppDelegate::touchDownSteps()
{
    return {};
}

void HubrixAppDelegate::applicationWillFinishLaunching() {}

void HubrixAppDelegate::applicationDidFinishLaunching()
{
    runSteps("launch", launchSteps());
}

void HubrixAppDelegate::lanuchControl()
{
    runSteps("lanuchControl", lanuchControlSteps());
}

void HubrixAppDelegate::applicationWillTerminate()
{
    setAppClosing(true);
    touchDownControl();
}

void HubrixAppDelegate::touchDownControl()
{
    PCLogControl::outputLog("obl exit stop begin...");
    runSteps("touchDownControl", touchDownSteps());
    PCLogControl::outputLog("obl exit stop end...");
}

void HubrixAppDelegate::backGraceNote() {}

void HubrixAppDelegate::getGn() {}

void HubrixAppDelegate::stopGraceNote() {}

void HubrixAppDelegate::backgroundStart() {}
