#pragma once
// The media pages' side of the device manager, on the main thread. The
// manager itself sends only mediaReady and mediaVanished.
#include <QVariantMap>

#include <memory>

class PCSyncDevice;

class PCMediaDelegate
{
public:
    enum class Method { mediaDetected, mediaBaseInfo, mediaReady, mediaVanished };

    virtual ~PCMediaDelegate() = default;
    virtual bool answers(Method) const { return false; }
    virtual void mediaDetected(const std::shared_ptr<PCSyncDevice>&, const QVariantMap& /*data*/) {}
    virtual void mediaBaseInfo(const std::shared_ptr<PCSyncDevice>&, const QVariantMap& /*data*/) {}
    virtual void mediaReady(const std::shared_ptr<PCSyncDevice>&) {}
    // The phone is null when the list was empty at a vanish report.
    virtual void mediaVanished(const std::shared_ptr<PCSyncDevice>&) {}
};
