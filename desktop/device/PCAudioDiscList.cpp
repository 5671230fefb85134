#include "PCAudioDiscList.h"

#include "PCCDDevice.h"

PCCDDevicePtr PCAudioDiscList::audioDiscDetected(const QString& volumeName, const QString& bsdName,
                                                 const QString& volumePath)
{
    auto disc = std::make_shared<PCCDDevice>();
    disc->setCdName(volumeName);
    disc->setCdBSDName(bsdName);
    disc->setCdVolumePath(volumePath);
    if (!disc->openDevice())
        return nullptr;
    const std::scoped_lock lock(m_lock);
    m_audioCDArray.append(disc);
    return disc;
}

PCCDDevicePtr PCAudioDiscList::audioDisappeared(const QString& bsdName)
{
    const std::scoped_lock lock(m_lock);
    for (qsizetype i = 0; i < m_audioCDArray.size(); ++i) {
        if (m_audioCDArray[i]->cdBSDName() == bsdName)
            return m_audioCDArray.takeAt(i);
    }
    return nullptr;
}

QList<PCCDDevicePtr> PCAudioDiscList::audioCDArray() const
{
    const std::scoped_lock lock(m_lock);
    return m_audioCDArray;
}
