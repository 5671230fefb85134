#pragma once
// What the phone socket channel needs of the device that runs it (a
// mass-storage or an MTP device) and, through it, of its scanner: the
// device's lock and flags, its adb commands and forwards, the scanner's port
// table and OBL reports. The device implements it and owns the channel.
#include "OBLError.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

class PhoneSocketChannelOwner
{
public:
    virtual ~PhoneSocketChannelOwner() = default;

    // The device's identity (its USB serial), for the log.
    virtual QString deviceID() const = 0;
    // The device's recursive lock: availability and the OBL flag change under it.
    virtual std::recursive_mutex& lock() = 0;
    virtual bool available() const = 0;
    virtual bool isInOBL() const = 0;
    virtual void setIsInOBL(bool inOBL) = 0;
    // A phone whose traffic goes over the serial tunnel instead.
    virtual bool isRealAcmDevice() const = 0;

    // The device's own adb command (with its serial); the output, or empty
    // with the error filled.
    virtual std::optional<QString> executeAdbTask(const QStringList& args, int timeout, OBLError* error) = 0;
    // The scanner's class-level adb command (no serial), for "start-server".
    virtual std::optional<QString> executeServerAdbTask(const QStringList& args, int timeout, OBLError* error) = 0;
    // One forward of *localPort to the phone's remotePort; the call may move
    // the local port (a busy one is given up for the next free slot).
    virtual bool forwardPort(int* localPort, int remotePort) = 0;
    // The forward of the phone's HTTP service (the device's address follows it).
    virtual bool forward9088(int* localPort) = 0;
    // The local port of the service forward; 0 before it.
    virtual int forwardPort() const = 0;

    // The scanner's port table: a local port claimed for this device and
    // remote port, and a slot given back ("empty").
    virtual int allocPort(int remotePort) = 0;
    virtual void releasePort(int localPort) = 0;

    // The scanner's reports.
    virtual void deviceEnteredOBL() = 0;
    virtual void deviceLeftOBL(bool notifyApp) = 0;
    virtual void deviceSyncStarted() = 0;
    virtual void deviceSyncStopped() = 0;

    // A mount sequence is asked to end (its volumes will not come): the
    // mass-storage device signals its mount condition.
    virtual void cancelMount() {}
};
