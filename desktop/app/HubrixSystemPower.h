#pragma once
// System power events: the computer is about to sleep, or has woken. The
// source (logind on Linux) reports them as the power messages below; the
// power callback prints each one, acknowledges sleep at once (sleep is never
// refused or delayed) and tells the main view controller of a wake.
#include <QtGlobal>

#include <functional>
#include <memory>

class HubrixSystemPower
{
public:
    // The power messages.
    static constexpr quint32 kIOMessageCanSystemSleep = 0xE0000270;
    static constexpr quint32 kIOMessageSystemWillSleep = 0xE0000280;
    static constexpr quint32 kIOMessageSystemHasPoweredOn = 0xE0000320;

    using Callback = std::function<void(quint32 messageType, quintptr argument)>;

    virtual ~HubrixSystemPower();

    // False when the power events cannot be received.
    virtual bool registerForSystemPower(Callback callback) = 0;
    // Lets the sleep announced with this argument go ahead.
    virtual void allowPowerChange(quintptr argument) = 0;

    // The source in force, registered by the program entry (none before).
    static HubrixSystemPower* rootPort();
    static void setRootPort(HubrixSystemPower* power);

    // Main thread.
    static void powerCallback(quint32 messageType, quintptr argument);
};
