#pragma once
// The audio discs the audio-disc controller reported, in the order they
// came; the device manager relays each change to its delegate.
#include <QList>
#include <QString>
#include <memory>
#include <mutex>

class PCCDDevice;
using PCCDDevicePtr = std::shared_ptr<PCCDDevice>;

class PCAudioDiscList
{
public:
    // The disc, listed, when it opens; null (and nothing listed) otherwise.
    PCCDDevicePtr audioDiscDetected(const QString& volumeName, const QString& bsdName, const QString& volumePath);
    // The first listed disc of that BSD name, taken off the list; null when none.
    PCCDDevicePtr audioDisappeared(const QString& bsdName);
    QList<PCCDDevicePtr> audioCDArray() const;

private:
    mutable std::mutex m_lock;
    QList<PCCDDevicePtr> m_audioCDArray;
};
