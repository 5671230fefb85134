#pragma once
// Keeps user edits of events and the maker's runs apart. A maker run holds
// the gate (lock/unlock) for its whole run; an edit asks for a pass, which is
// refused while the gate is held or the maker reports work, and while held
// keeps the maker from starting. Passes nest on one thread. The maker takes
// the gate before any record's or the store's lock: an edit waits for those
// while holding its pass.
#include <condition_variable>
#include <mutex>

class OBLEventEditGate
{
public:
    class Pass
    {
    public:
        Pass() = default;
        Pass(Pass&& other) noexcept : m_gate(other.m_gate) { other.m_gate = nullptr; }
        Pass& operator=(Pass&&) = delete;
        ~Pass();
        explicit operator bool() const { return m_gate != nullptr; }

    private:
        friend class OBLEventEditGate;
        explicit Pass(OBLEventEditGate* gate) : m_gate(gate) {}
        OBLEventEditGate* m_gate = nullptr;
    };

    static OBLEventEditGate& sharedGate();

    // A maker run: waits for the edits under way, then refuses new ones.
    void lock();
    bool try_lock();
    void unlock();
    bool isHeld() const;

    // An edit's pass; empty (false) while the gate is held or the shared
    // event maker is working.
    static Pass tryEdit();

private:
    bool tryEnter();
    void leave();

    mutable std::mutex m_mutex;
    std::condition_variable m_editsDone;
    bool m_held = false;
    int m_edits = 0;
};
