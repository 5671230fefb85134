#pragma once
// What the Home navigation shows of the phone: 0 no phone, 1 its service is
// ready, 2 it is mounted. Set from the device hand-downs, read on the main
// thread.
#include <QtGlobal>

#include <any>
#include <atomic>
#include <memory>

class QVNaviHomeDataManager
{
public:
    virtual ~QVNaviHomeDataManager();

    static std::shared_ptr<QVNaviHomeDataManager> sharedQVNaviHomeDataManager();

    qint32 buttonState() const { return m_buttonState.load(); }
    void setButtonState(qint32 state) { m_buttonState.store(state); }
    // The argument is not read.
    void notifyDeviceMounted(const std::any& object);
    void notifyDeviceAPKReady(const std::any& object);
    void notifyDeviceVanished(const std::any& object);

private:
    std::atomic<qint32> m_buttonState{0};
};
