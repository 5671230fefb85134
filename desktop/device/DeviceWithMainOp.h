#pragma once
// Reads the tags of songs just copied to the phone, for the phone's song
// list; the mounted phone's device object asks it.
#include "DeviceDelegates.h"

#include <memory>

class DeviceWithMainOp : public DeviceWithMainOpDelegate
{
public:
    static std::shared_ptr<DeviceWithMainOp> sharedDeviceWithMainOp();

    // Becomes the delegate of the current phone's device while it is available.
    void setDeviceDelegate();
    // A file whose name does not mark it as music is read through a copy
    // named "<name>.mp3" in a private temporary folder, so that nothing
    // beside the user's file is written or removed. Null when the file does
    // not open as audio.
    PCDeviceAudioPtr getMp3FromTaglib(const QString& hostPath) override;
};
