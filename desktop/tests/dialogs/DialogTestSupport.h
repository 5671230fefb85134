#pragma once
// What the dialog tests share: the real presenter (the dialog stack) on a
// manual clock, a fresh application delegate with its window registry, a
// record of the blur hook, callers on worker threads, and stages that act
// from a timer inside whichever dialog loop runs on the main thread.
#include "HubrixAppDelegate.h"
#include "OBLDialogPresenter.h"
#include "OBLDialogStages.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "QVBaseWindowController.h"
#include "QVMessageViewController.h"
#include "QVWindowViewController.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace dialogtest {

// A caller on a worker thread of its own, waiting for its dialog.
class Caller
{
public:
    explicit Caller(std::function<int()> ask) : m_thread([this, ask = std::move(ask)] {
        m_result = ask();
        m_done = true;
    })
    {
    }
    ~Caller() { join(); }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool done() const { return m_done.load(); }
    int result() const { return m_result.load(); }

private:
    std::atomic<int> m_result{INT_MIN};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Stages act from a timer every 2 ms, inside nested dialog loops too.
class Stages : public OBLDialogStages
{
public:
    explicit Stages(std::vector<Stage> stages) : OBLDialogStages(std::move(stages), 2) {}
};

// Runs work from the event loop, outside the stage timer's handler.
inline void later(std::function<void()> work)
{
    QTimer::singleShot(0, qApp, std::move(work));
}

inline bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 30000);
}

class DialogTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        OBLSingleton<OBLClock>::replace(clock);
        OBLSingleton<OBLPresenter>::replace(presenter);
        delegate.emplace();
        delegate->setOpenWindows();
        delegate->setBlurredViewHook([this](bool hidden) {
            const std::scoped_lock lock(m_blurMutex);
            m_blurCalls.push_back(hidden);
        });
    }
    void TearDown() override
    {
        // Whatever a failed case left open ends, so that its callers return.
        for (const auto& window : delegate->openWindows())
            delegate->closeWindowControllerWithUUID(window->uuid());
        callers.clear();
        delegate.reset();
        OBLHomeTest::TearDown();
    }

    Caller& ask(std::function<int()> question)
    {
        callers.push_back(std::make_unique<Caller>(std::move(question)));
        return *callers.back();
    }

    HubrixWindowRegistry::Controllers windows() const { return delegate->openWindows(); }
    std::shared_ptr<QVWindowViewController> dialogAt(std::size_t index) const
    {
        const auto all = windows();
        return index < all.size() ? all[index]->modalVC() : nullptr;
    }
    std::shared_ptr<QVMessageViewController> boxAt(std::size_t index) const
    {
        return std::dynamic_pointer_cast<QVMessageViewController>(dialogAt(index));
    }
    std::shared_ptr<QVMessageViewController> topBox() const
    {
        const auto all = windows();
        return all.empty() ? nullptr : boxAt(all.size() - 1);
    }
    // The shown window of a registered dialog, or null.
    static QDialog* windowOf(const std::shared_ptr<QVWindowViewController>& dialog)
    {
        if (!dialog || !dialog->isViewLoaded())
            return nullptr;
        auto* window = qobject_cast<QDialog*>(dialog->view()->window());
        return window && window->isVisible() ? window : nullptr;
    }
    static bool isModal(const std::shared_ptr<QVWindowViewController>& dialog)
    {
        QDialog* window = windowOf(dialog);
        return window && window->windowModality() == Qt::ApplicationModal && window->isEnabled()
            && QApplication::activeModalWidget() == window;
    }
    static bool isShownDisabled(const std::shared_ptr<QVWindowViewController>& dialog)
    {
        QDialog* window = windowOf(dialog);
        return window && window->windowModality() == Qt::NonModal && !window->isEnabled();
    }
    std::vector<bool> blurCalls() const
    {
        const std::scoped_lock lock(m_blurMutex);
        return m_blurCalls;
    }

    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    std::shared_ptr<OBLDialogPresenter> presenter = std::make_shared<OBLDialogPresenter>();
    std::optional<HubrixAppDelegate> delegate;
    std::vector<std::unique_ptr<Caller>> callers;

private:
    mutable std::mutex m_blurMutex;
    std::vector<bool> m_blurCalls;
};

} // namespace dialogtest
