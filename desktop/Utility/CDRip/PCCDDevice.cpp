#include "PCCDDevice.h"

#include "PCCompactDisc.h"

#include <QUuid>

PCCDDevice::PCCDDevice() : m_deviceUUID(createUUID()) {}

PCCDDevice::~PCCDDevice() = default;

QString PCCDDevice::createUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool PCCDDevice::openDevice()
{
    if (m_compactDisc)
        return true;
    if (m_cdBSDName.isEmpty())
        return false;
    auto disc = std::make_unique<PCCompactDisc>(m_cdBSDName);
    if (!disc->parseDevice())
        return false;
    for (int i = 0; i < disc->countOfTracks(); ++i) {
        auto track = std::make_shared<PCCDTrack>();
        track->setNumber(uint32_t(i + 1));
        track->set_trackNumber(i + 1);
        track->set_title(QString::asprintf("%02d", i + 1));
        track->setFirstSector(disc->firstSectorForTrack(i));
        track->setLastSector(disc->lastSectorForTrack(i));
        m_cdTracks.append(track);
    }
    m_compactDisc = std::move(disc);
    return true;
}

QImage PCCDDevice::deviceImage() const
{
    return QImage(QStringLiteral(":/images/icon_cd.png"));
}
