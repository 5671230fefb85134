#pragma once
// Which events and gallery items are on the phone. Status updates asked
// for during a batch are recomputed once at its end.
#include <atomic>
#include <memory>

class OBLEventMapPool
{
public:
    virtual ~OBLEventMapPool();

    static std::shared_ptr<OBLEventMapPool> sharedOBLEventMapPool();

    // Off the main thread: rescans the connected phone's media into a new
    // phone-events scanner (with the gallery-events subsystem).
    virtual void updateDeviceEventScanner(bool reload);
    void startBatchUpdate();
    void endBatchUpdate();
    bool isInBatchUpdate() const { return m_batchDepth.load() > 0; }

private:
    std::atomic<int> m_batchDepth{0};
};
