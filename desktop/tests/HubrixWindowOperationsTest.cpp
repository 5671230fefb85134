// The registry in core keeps the dialog stack's order and decides which
// window to act on; everything done to a window goes through the operations
// it was made with. A recording set of operations shows which one each
// registry call uses, with no window shown.
#include "HubrixWindowOperations.h"
#include "HubrixWindowRegistry.h"
#include "OBLManualClock.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "QVModalWindowController.h"

#include <QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <vector>

using namespace std::chrono_literals;

namespace {

class RecordingOperations final : public HubrixWindowOperations
{
public:
    QString uuid(const Window& window) const override { return keys.at(window.get()); }
    bool supportDeviceVanishedToClose(const Window& window) const override
    {
        return vanishing.count(window.get()) > 0;
    }
    void stopModal(const Window& window) override { record("stop", window); }
    void stopModal_InExistWindow(const Window& window) override { record("close", window); }
    void runModalAgain(const Window& window) override { record("rerun", window); }
    void endRun(const Window& window, int result) override { record("end" + QString::number(result), window); }

    void adoptOnMainThread(const Dialog&) override {}
    Window makeModalWindow(const Dialog&) override { return nullptr; }
    void beginModal(const Window&, bool, bool, std::function<void(int)>) override {}
    Window makeNoModalWindow(const Dialog&, QWidget*) override { return nullptr; }
    void showNoModal(const Window&, bool) override {}

    void record(const QString& what, const Window& window) { calls.append(what + QLatin1Char(' ') + uuid(window)); }

    std::map<const QVBaseWindowController*, QString> keys;
    std::map<const QVBaseWindowController*, bool> vanishing;
    QStringList calls;
};

} // namespace

TEST(desktopHubrixWindowOperations, theRegistryActsOnItsWindowsOnlyThroughTheOperationsItWasGiven)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> opened; // "*" after a key: closes when the phone goes
        std::function<void(HubrixWindowRegistry&)> act;
        QStringList calls;      // at once
        QStringList left;
        QStringList laterCalls; // after 0.01 s
    };
    const Case cases[] = {
        {"the phone going closes the marked ones, then the last left runs again",
         {"A", "B*", "C*"},
         [](HubrixWindowRegistry& r) { r.closeExitWCWhenDeviceVanished(); },
         {QStringLiteral("close B"), QStringLiteral("close C")}, {QStringLiteral("A")}, {QStringLiteral("rerun A")}},
        {"closing by key closes that one", {"A", "B"},
         [](HubrixWindowRegistry& r) { r.closeWindowControllerWithUUID(QStringLiteral("A")); },
         {QStringLiteral("close A")}, {QStringLiteral("B")}, {QStringLiteral("rerun B")}},
        {"the only window told to exit is stopped", {"A"},
         [](HubrixWindowRegistry& r) { r.closeExitWC(QStringLiteral("A")); },
         {QStringLiteral("stop A")}, {QStringLiteral("A")}, {}},
        {"closing all ends every run and keeps them registered", {"A", "B"},
         [](HubrixWindowRegistry& r) { r.closeAllWC(); },
         {QStringLiteral("end0 A"), QStringLiteral("end0 B")}, {QStringLiteral("A"), QStringLiteral("B")}, {}},
        {"keeping one closes the others", {"A", "B", "C"},
         [](HubrixWindowRegistry& r) { r.closeAllWithOutUUIDs({QStringLiteral("A")}); },
         {QStringLiteral("close B"), QStringLiteral("close C")}, {QStringLiteral("A")}, {QStringLiteral("rerun A")}},
    };
    const auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OBLScriptedPresenter::install();
        QObject context;
        RecordingOperations operations;
        HubrixWindowRegistry registry(&context, operations);
        registry.create();
        std::vector<std::shared_ptr<QVBaseWindowController>> windows;
        for (const char* opened : c.opened) {
            QString key = QString::fromLatin1(opened);
            windows.push_back(QVModalWindowController::make());
            if (key.endsWith(QLatin1Char('*'))) {
                key.chop(1);
                operations.vanishing[windows.back().get()] = true;
            }
            operations.keys[windows.back().get()] = key;
            registry.openNewWindow(QString(), windows.back());
        }

        c.act(registry);
        EXPECT_EQ(operations.calls, c.calls);
        QStringList left;
        for (const auto& window : registry.snapshot())
            left.append(operations.uuid(window));
        EXPECT_EQ(left, c.left);

        operations.calls.clear();
        clock->advance(10ms);
        EXPECT_EQ(operations.calls, c.laterCalls);
    }
    OBLSingleton<OBLClock>::reset();
}
