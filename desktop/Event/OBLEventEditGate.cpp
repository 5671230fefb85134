#include "OBLEventEditGate.h"

#include "OBLEventMaker.h"

namespace {

// Passes this thread holds: a nested edit (a merge editing its target)
// passes without asking again.
thread_local int passesHeld = 0;

} // namespace

OBLEventEditGate::Pass::~Pass()
{
    if (m_gate)
        m_gate->leave();
}

OBLEventEditGate& OBLEventEditGate::sharedGate()
{
    static OBLEventEditGate gate;
    return gate;
}

void OBLEventEditGate::lock()
{
    std::unique_lock lock(m_mutex);
    m_editsDone.wait(lock, [this] { return !m_held && m_edits == 0; });
    m_held = true;
}

bool OBLEventEditGate::try_lock()
{
    const std::scoped_lock lock(m_mutex);
    if (m_held || m_edits > 0)
        return false;
    m_held = true;
    return true;
}

void OBLEventEditGate::unlock()
{
    {
        const std::scoped_lock lock(m_mutex);
        m_held = false;
    }
    m_editsDone.notify_all();
}

bool OBLEventEditGate::isHeld() const
{
    const std::scoped_lock lock(m_mutex);
    return m_held;
}

bool OBLEventEditGate::tryEnter()
{
    const std::scoped_lock lock(m_mutex);
    if (passesHeld == 0 && m_held)
        return false;
    ++m_edits;
    ++passesHeld;
    return true;
}

void OBLEventEditGate::leave()
{
    {
        const std::scoped_lock lock(m_mutex);
        --m_edits;
        --passesHeld;
    }
    m_editsDone.notify_all();
}

OBLEventEditGate::Pass OBLEventEditGate::tryEdit()
{
    OBLEventEditGate& gate = sharedGate();
    if (passesHeld == 0 && OBLEventMaker::sharedOBLEventMaker()->isOperationWorking())
        return Pass();
    if (!gate.tryEnter())
        return Pass();
    return Pass(&gate);
}
