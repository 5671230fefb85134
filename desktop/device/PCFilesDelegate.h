#pragma once
// The phone-files page's side of the device manager: told on the main thread
// once a mounted phone's storage sizes are known.
#include <memory>

class PCSyncDevice;

class PCFilesDelegate
{
public:
    enum class Method { filesReady };

    virtual ~PCFilesDelegate() = default;
    virtual bool answers(Method) const { return false; }
    virtual void filesReady(const std::shared_ptr<PCSyncDevice>&) {}
};
