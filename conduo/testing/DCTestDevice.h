#pragma once
// A device reached over HTTP whose repairs a test scripts: it counts the
// calls of fixup and fixup2, answers them from a script (yes by default, as
// a plain device does), and lets the test move its address and its OBL
// state as a transport would.
#include "DCDevice.h"

#include <deque>
#include <functional>
#include <mutex>

class DCTestDevice : public DCDevice
{
public:
    struct Repair
    {
        bool answer = true;
        OBLError error;
        // Runs before the answer (a new address, leaving OBL mode, ...).
        std::function<void(DCTestDevice&)> action;
    };

    // In OBL mode from the start.
    explicit DCTestDevice(const QString& address);

    void willRepair(Repair repair);
    int fixupCount() const { return m_fixups; }
    int fixup2Count() const { return m_fixup2s; }

    void moveTo(const QString& address) { setDeviceAddress(address); }
    void setOBL(bool inOBL) { setIsInOBL(inOBL); }
    // The phone's identity, as a scanner would set it.
    void setUUID(const QString& uuid) { setDeviceUUID(uuid); }

    bool fixup(OBLError* error) override;
    bool fixup2(OBLError* error) override;

private:
    bool repair(OBLError* error);

    std::mutex m_lock;
    std::deque<Repair> m_repairs;
    std::atomic<int> m_fixups{0};
    std::atomic<int> m_fixup2s{0};
};
