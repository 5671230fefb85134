#pragma once
// Tests of real dialogs act from a timer that fires inside whichever dialog
// loop runs on the main thread, one stage after another, each once its
// condition holds.
#include <QObject>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class OBLDialogStages
{
public:
    struct Stage
    {
        const char* name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit OBLDialogStages(std::vector<Stage> stages, int intervalMs = 5) : m_stages(std::move(stages))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start(intervalMs);
    }
    bool finished() const { return m_next >= m_stages.size(); }
    const char* waitingFor() const { return finished() ? "nothing" : m_stages[m_next].name; }

private:
    // Qt does not fire a timer again while its own handler runs: an action
    // that runs a dialog loop does so from a timer of its own.
    void step()
    {
        if (finished() || !m_stages[m_next].ready())
            return;
        const auto act = m_stages[m_next++].act;
        act();
    }

    std::vector<Stage> m_stages;
    std::size_t m_next = 0;
    QTimer m_timer;
};
