#include "PCCompactDisc.h"

#include "PCCDDrive.h"

#include <QDebug>

uint32_t PCCompactDisc::lengthOfSectors(uint64_t sectors)
{
    const uint64_t total = 150 + sectors;
    return uint32_t(total / 4500 * 60 + (total / 75) % 60);
}

bool PCCompactDisc::parseDevice()
{
    PCCDDrive drive(m_deviceName);
    try {
        if (!drive.readDevice()) {
            PCCDDrive::logMessage(QStringLiteral("Unable read device"));
            return false;
        }
    } catch (const std::exception&) {
        PCCDDrive::logMessage(QStringLiteral("Unable read device"));
        return false;
    }
    if (drive.countOfSessions() > 1)
        PCCDDrive::logMessage(QStringLiteral("multisession"));
    const uint32_t firstTrack = drive.firstTrackForSession(1);
    const uint32_t lastTrack = drive.lastTrackForSession(1);
    m_leadOut = drive.leadOutForSession(1);
    m_firstSector = drive.firstSectorForSession(1);
    m_lastSector = m_leadOut - 1;
    m_MCN = drive.readMCN();
    m_tracks.clear();
    uint64_t sectors = 0;
    for (uint32_t number = firstTrack; number >= 1 && number <= lastTrack; ++number) {
        const PCCDTrackDescriptor* track = drive.trackNumber(number);
        if (!track)
            continue;
        const uint32_t first = track->firstSector;
        const uint32_t last = drive.lastSectorForTrack(number);
        sectors += uint64_t(last) - first + 1;
        m_tracks.append(QVariantMap{{QStringLiteral("number"), number},
                                    {QStringLiteral("firstSector"), first},
                                    {QStringLiteral("lastSector"), last},
                                    {QStringLiteral("channels"), track->channels},
                                    {QStringLiteral("preEmphasis"), track->preEmphasis},
                                    {QStringLiteral("allowsDigitalCopy"), track->copyPermitted},
                                    {QStringLiteral("dataTrack"), track->dataTrack}});
    }
    m_length = lengthOfSectors(sectors);
    return true;
}

uint32_t PCCompactDisc::firstSectorForTrack(int index) const
{
    return m_tracks.at(index).value(QStringLiteral("firstSector")).toUInt();
}

uint32_t PCCompactDisc::lastSectorForTrack(int index) const
{
    return m_tracks.at(index).value(QStringLiteral("lastSector")).toUInt();
}

uint32_t PCCompactDisc::channelsForTrack(int index) const
{
    return m_tracks.at(index).value(QStringLiteral("channels")).toUInt();
}

bool PCCompactDisc::trackHasPreEmphasis(int index) const
{
    return m_tracks.at(index).value(QStringLiteral("preEmphasis")).toBool();
}

bool PCCompactDisc::trackAllowsDigitalCopy(int index) const
{
    return m_tracks.at(index).value(QStringLiteral("allowsDigitalCopy")).toBool();
}

bool PCCompactDisc::trackContainsData(int index) const
{
    return m_tracks.at(index).value(QStringLiteral("dataTrack")).toBool();
}
