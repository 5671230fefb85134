#include "HubrixAppDelegate.h"
#include "OBLDialogPresenter.h"
#include "OBLDialogStages.h"
#include "OBLManualClock.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "QVMessageBox.h"
#include "QVModalWindowController.h"
#include "QVWindowViewController.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

std::shared_ptr<QVWindowViewController> dialogWithKey(const char* key)
{
    auto dialog = OBLViewController::make<QVWindowViewController>();
    dialog->setUuid(QString::fromLatin1(key));
    return dialog;
}

// The registry of a fresh delegate; windows are registered without running,
// re-runs happen on a manual clock and are answered by the scripted presenter.
class desktopHubrixWindowRegistry : public testing::Test
{
protected:
    void SetUp() override
    {
        OBLSingleton<OBLClock>::replace(clock);
        presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
        ASSERT_TRUE(presenter);
        delegate.setOpenWindows();
    }

    std::shared_ptr<QVModalWindowController> open(const char* key, const char* oldKey = nullptr)
    {
        auto window = QVModalWindowController::make();
        window->loadViewCtrl(dialogWithKey(key));
        delegate.openNewWindow(oldKey ? QString::fromLatin1(oldKey) : QString(), window);
        return window;
    }

    QStringList keys() const
    {
        QStringList registered;
        for (const auto& window : delegate.openWindows())
            registered.append(window->uuid());
        return registered;
    }

    QStringList modalRuns() const
    {
        QStringList runs;
        for (const auto& request : presenter->requests()) {
            if (request.kind == OBLScriptedPresenter::Request::Kind::ModalWindow)
                runs.append(request.key);
        }
        return runs;
    }

    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    std::shared_ptr<OBLScriptedPresenter> presenter;
    HubrixAppDelegate delegate;
};

} // namespace

TEST_F(desktopHubrixWindowRegistry, registersNothingBeforeTheRegistryExists)
{
    HubrixAppDelegate launching;
    auto window = QVModalWindowController::make();
    window->loadViewCtrl(dialogWithKey("A"));
    launching.openNewWindow({}, window);
    EXPECT_FALSE(launching.hasOpenWindow());
    EXPECT_FALSE(launching.hasMoreWindow());
}

TEST_F(desktopHubrixWindowRegistry, closingTableRerunsTheLastRemainingOneAfterTenMilliseconds)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> opened;
        std::function<void(HubrixAppDelegate&)> close;
        QStringList left;
        QStringList rerun; // after 0.01 s
    };
    const Case cases[] = {
        // Nothing stays registered when the old one closes, so nothing is re-run:
        // the new one runs modally for its own caller.
        {"the old key replaces the open dialog", {"A"},
         [](HubrixAppDelegate&) {},
         {QStringLiteral("C")}, {}},
        {"closing the only dialog leaves nothing to re-run", {"A"},
         [](HubrixAppDelegate& d) { d.closeWindowControllerWithUUID(QStringLiteral("A")); }, {}, {}},
        {"closing the top one re-runs the lower", {"A", "B"},
         [](HubrixAppDelegate& d) { d.closeWindowControllerWithUUID(QStringLiteral("B")); },
         {QStringLiteral("A")}, {QStringLiteral("A")}},
        {"an unknown or empty key closes nothing", {"A", "B"},
         [](HubrixAppDelegate& d) {
             d.closeWindowControllerWithUUID(QStringLiteral("Z"));
             d.closeWindowControllerWithUUID(QString());
         },
         {QStringLiteral("A"), QStringLiteral("B")}, {}},
        {"an empty keep list closes nothing", {"A", "B", "C"},
         [](HubrixAppDelegate& d) { d.closeAllWithOutUUIDs({}); },
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {}},
        {"keeping one of three", {"A", "B", "C"},
         [](HubrixAppDelegate& d) { d.closeAllWithOutUUIDs({QStringLiteral("B")}); },
         {QStringLiteral("B")}, {QStringLiteral("B")}},
        {"closeExitWC of the top of two", {"A", "B"},
         [](HubrixAppDelegate& d) { d.closeExitWC(QStringLiteral("B")); },
         {QStringLiteral("A")}, {QStringLiteral("A")}},
        {"closeExitWC of the only one stops it", {"A"},
         [](HubrixAppDelegate& d) { d.closeExitWC(QStringLiteral("A")); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter = OBLScriptedPresenter::install();
        for (const char* key : {"A", "B", "C"})
            presenter->answer(QString::fromLatin1(key), QVWindowViewController::ResultOK);
        std::vector<std::shared_ptr<QVModalWindowController>> windows;
        for (const char* key : c.opened)
            windows.push_back(open(key));
        if (QString::fromLatin1(c.name).startsWith(QLatin1String("the old key")))
            windows.push_back(open("C", "A"));
        c.close(delegate);
        EXPECT_EQ(keys(), c.left);

        clock->advance(9ms);
        EXPECT_TRUE(modalRuns().isEmpty());
        clock->advance(1ms);
        EXPECT_EQ(modalRuns(), c.rerun);
        // A re-run the presenter answered at once has ended: it unregisters.
        for (const QString& key : c.rerun)
            EXPECT_FALSE(keys().contains(key));

        for (const auto& window : delegate.openWindows())
            delegate.removeWindowController(window);
    }
}

TEST_F(desktopHubrixWindowRegistry, rerunMakesTheLastWindowTheCurrentModalWindow)
{
    const auto lower = open("A");
    open("B");
    // Held until the test looks: the re-run's answer comes from the presenter.
    std::shared_ptr<QVBaseWindowController> currentDuringRun;
    presenter->answer(QStringLiteral("A"), 1);
    delegate.closeWindowControllerWithUUID(QStringLiteral("B"));
    EXPECT_EQ(QVBaseWindowController::currentModalWindow(), nullptr);
    clock->advance(10ms);
    EXPECT_EQ(modalRuns(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(lower->modalVC()->messageResult(), 1);
    // The modal loop ended, so the current modal window is cleared again.
    EXPECT_EQ(QVBaseWindowController::currentModalWindow(), nullptr);
}

TEST_F(desktopHubrixWindowRegistry, messageBoxFromAWorkerIsRegisteredWhileShownAndAnsweredByKey)
{
    presenter->answer(QStringLiteral("Delete it?"), 1);
    std::atomic<int> answer{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = ShowMessageBox(QStringLiteral("Title"), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
                                QStringLiteral("Delete it?"));
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
    worker.join();
    EXPECT_EQ(answer.load(), 1);
    EXPECT_FALSE(delegate.hasOpenWindow());
    EXPECT_TRUE(QVMessageBox::sharedQVMessageBox()->getObjectFromMessageUUID(QStringLiteral("Delete it?")).isEmpty());
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, OBLScriptedPresenter::Request::Kind::MessageBox);
    EXPECT_EQ(requests[0].title, QStringLiteral("Title"));
}

namespace {

using Stages = OBLDialogStages;

QDialog* shownDialog(const QString& key)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->objectName() == key && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

class desktopHubrixWindowRegistryDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        // Re-runs wait on the manual clock, which the stages advance on the
        // main thread: no timer thread posts while dialogs come and go.
        OBLSingleton<OBLClock>::replace(clock);
        OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());
        delegate.setOpenWindows();
    }
    void TearDown() override
    {
        for (auto& thread : threads)
            thread.join();
    }

    QStringList keys() const
    {
        QStringList registered;
        for (const auto& window : delegate.openWindows())
            registered.append(window->uuid());
        return registered;
    }

    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    HubrixAppDelegate delegate;
    std::vector<std::thread> threads;
};

} // namespace

TEST_F(desktopHubrixWindowRegistryDialogs, backgroundCallerResumesAfterItsTapToCloseDialog)
{
    const auto dialog = dialogWithKey("A");
    dialog->setMessageResult(1);
    std::atomic<bool> resumed{false};
    Stages stages({
        {"start", [] { return true; },
         [&] {
             threads.emplace_back([&] {
                 delegate.runModalWindowWithViewCtrl(dialog, QString(), true);
                 resumed = true;
             });
         }},
        {"shown", [&] { return shownDialog(QStringLiteral("A")) != nullptr; },
         [&] {
             EXPECT_EQ(keys(), QStringList{QStringLiteral("A")});
             EXPECT_TRUE(dialog->modalWC()->supportTapToClose());
             EXPECT_FALSE(dialog->modalWC()->supportDeviceVanishedToClose());
             EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), 1);
             EXPECT_FALSE(resumed.load());
             QTest::mouseClick(dialog->view(), Qt::LeftButton);
         }},
        {"resumed", [&] { return resumed.load(); },
         [&] {
             EXPECT_TRUE(keys().isEmpty());
             EXPECT_EQ(dialog->messageResult(), 1);
             EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), 0);
         }},
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stages.finished(); }, 20000)) << stages.waitingFor();
}

TEST_F(desktopHubrixWindowRegistryDialogs, disconnectClosesOnlyMarkedDialogs)
{
    const auto marked = dialogWithKey("A");
    const auto unmarked = dialogWithKey("B");
    std::atomic<bool> markedResumed{false};
    std::atomic<bool> unmarkedResumed{false};
    Stages stages({
        {"start", [] { return true; },
         [&] {
             threads.emplace_back([&] {
                 delegate.runModalWindowWithViewCtrl(marked, QString(), false, true);
                 markedResumed = true;
             });
         }},
        {"A shown", [&] { return shownDialog(QStringLiteral("A")) != nullptr; },
         [&] {
             threads.emplace_back([&] {
                 delegate.runModalWindowWithViewCtrl(unmarked, QString(), false, false);
                 unmarkedResumed = true;
             });
         }},
        {"B shown over A", [&] { return shownDialog(QStringLiteral("B")) != nullptr; },
         [&] {
             EXPECT_EQ(keys(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
             delegate.closeExitWCWhenDeviceVanished();
             EXPECT_EQ(keys(), QStringList{QStringLiteral("B")});
         }},
        // Only A's caller resumes; B stays shown and modal for its own
        // caller, and is made the current modal window 0.01 s later.
        {"A's caller resumed", [&] { return markedResumed.load(); },
         [&] {
             EXPECT_FALSE(unmarkedResumed.load());
             EXPECT_FALSE(shownDialog(QStringLiteral("A")));
             EXPECT_TRUE(shownDialog(QStringLiteral("B")));
             EXPECT_EQ(QApplication::activeModalWidget(), shownDialog(QStringLiteral("B")));
             clock->advance(std::chrono::milliseconds(10));
             EXPECT_EQ(QVBaseWindowController::currentModalWindow(), unmarked->modalWC());
             unmarked->endDialog(1);
         }},
        {"B's caller resumed", [&] { return unmarkedResumed.load(); },
         [&] {
             EXPECT_TRUE(keys().isEmpty());
             EXPECT_FALSE(shownDialog(QStringLiteral("B")));
             EXPECT_EQ(unmarked->messageResult(), 1);
         }},
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stages.finished(); }, 20000)) << stages.waitingFor();
}
