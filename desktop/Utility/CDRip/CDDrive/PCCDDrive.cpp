#include "PCCDDrive.h"

#include "PCCDDriveBackend.h"
#include "PCStopException.h"

#include <QDebug>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t tocBufferSize = 2048;
constexpr uint32_t maxSectorsPerRequest = 1024;

uint32_t lbaOf(uint8_t minutes, uint8_t seconds, uint8_t frames)
{
    return (uint32_t(minutes) * 60 + seconds) * 75 + frames - 150;
}

// Channels and flags by the entry's control field; other values leave all off.
void applyControl(PCCDTrackDescriptor& track, uint8_t control)
{
    switch (control) {
    case 0: case 1: case 2: case 3: track.channels = 2; break;
    case 8: case 9: case 10: case 11: track.channels = 4; break;
    case 4: case 6: track.dataTrack = true; break;
    default: return;
    }
    if (control == 1 || control == 3 || control == 9 || control == 11)
        track.preEmphasis = true;
    if (control == 2 || control == 3 || control == 6 || control == 10 || control == 11)
        track.copyPermitted = true;
}

} // namespace

PCCDDrive::PCCDDrive(const QString& deviceName)
    : m_deviceName(deviceName), m_backend(PCCDDriveBackend::make())
{
    if (deviceName.isEmpty())
        throw PCException::assertion(QStringLiteral("nil != deviceName"));
}

PCCDDrive::~PCCDDrive()
{
    closeDevice();
}

QString PCCDDrive::description() const
{
    return QString::asprintf("{\n\tDevice: %s\n\tFirst Session: %u\n\tLast Session: %u\n}",
                             qPrintable(m_deviceName), m_firstSession, m_lastSession);
}

void PCCDDrive::logMessage(const QString& message)
{
    qWarning().noquote() << message;
}

void PCCDDrive::openDevice()
{
    if (m_open)
        return;
    if (!m_backend->open(m_deviceName))
        throw PCException::assertion(QStringLiteral("Unable to open the drive for reading."));
    m_open = true;
}

void PCCDDrive::closeDevice()
{
    if (!m_open)
        return;
    m_open = false;
    if (const int error = m_backend->close())
        logMessage(QStringLiteral("IOException: Unable to close the drive. errorCode %1 errorString %2")
                       .arg(error)
                       .arg(QString::fromLocal8Bit(std::strerror(error))));
}

bool PCCDDrive::readDevice()
{
    openDevice();
    return readTOC();
}

PCCDSessionDescriptor* PCCDDrive::session(uint32_t number)
{
    for (PCCDSessionDescriptor& candidate : m_sessions)
        if (candidate.number == number)
            return &candidate;
    return nullptr;
}

bool PCCDDrive::readTOC()
{
    uint8_t buffer[tocBufferSize] = {};
    if (!m_backend->readFullTOC(buffer, sizeof buffer))
        return false;
    const uint32_t length = uint32_t(buffer[0]) << 8 | buffer[1];
    // The length counts the bytes after itself, and never past the buffer.
    const uint32_t entries = length < 2 ? 0 : std::min<uint32_t>((length - 2) / 11, (tocBufferSize - 4) / 11);
    m_firstSession = buffer[2];
    m_lastSession = buffer[3];
    m_sessions.clear();
    m_tracks.clear();
    for (uint32_t number = m_firstSession; number >= 1 && number <= m_lastSession; ++number)
        m_sessions.append(PCCDSessionDescriptor{number});
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* entry = buffer + 4 + i * 11;
        if ((entry[1] >> 4) != 1)
            continue;
        PCCDSessionDescriptor* owner = session(entry[0]);
        if (!owner)
            continue;
        const uint8_t point = entry[3];
        if (point >= 1 && point <= 99) {
            PCCDTrackDescriptor track;
            track.session = entry[0];
            track.number = point;
            track.firstSector = lbaOf(entry[8], entry[9], entry[10]);
            applyControl(track, entry[1] & 0x0F);
            m_tracks.append(track);
        } else if (point == 0xA0) {
            owner->firstTrack = entry[8];
        } else if (point == 0xA1) {
            owner->lastTrack = entry[8];
        } else if (point == 0xA2) {
            owner->leadOut = lbaOf(entry[8], entry[9], entry[10]);
        }
    }
    return true;
}

QString PCCDDrive::readMCN()
{
    QString mcn;
    if (!m_backend->readMCN(mcn)) {
        logMessage(QStringLiteral("Unable to read the disc's media catalog number (MCN)"));
        return {};
    }
    return mcn;
}

QString PCCDDrive::readISRC(uint32_t track)
{
    QString isrc;
    if (!m_backend->readISRC(track, isrc)) {
        logMessage(QString::asprintf("Unable to read the international standard recording code (ISRC) for track %i",
                                     int(track)));
        return {};
    }
    return isrc;
}

uint16_t PCCDDrive::speed()
{
    uint16_t speed = 0;
    if (!m_backend->speed(speed)) {
        logMessage(QStringLiteral("Unable to get the drive's speed"));
        return 0;
    }
    return speed;
}

void PCCDDrive::setSpeed(uint16_t speed)
{
    if (!m_backend->setSpeed(speed))
        logMessage(QStringLiteral("Unable to set the drive's speed"));
}

const PCCDSessionDescriptor* PCCDDrive::sessionNumber(uint32_t number) const
{
    for (const PCCDSessionDescriptor& candidate : m_sessions)
        if (candidate.number == number)
            return &candidate;
    return nullptr;
}

const PCCDTrackDescriptor* PCCDDrive::trackNumber(uint32_t number) const
{
    for (const PCCDTrackDescriptor& candidate : m_tracks)
        if (candidate.number == number)
            return &candidate;
    return nullptr;
}

uint32_t PCCDDrive::firstTrackForSession(uint32_t session) const
{
    const PCCDSessionDescriptor* found = sessionNumber(session);
    return found ? found->firstTrack : 0;
}

uint32_t PCCDDrive::lastTrackForSession(uint32_t session) const
{
    const PCCDSessionDescriptor* found = sessionNumber(session);
    return found ? found->lastTrack : 0;
}

uint32_t PCCDDrive::leadOutForSession(uint32_t session) const
{
    const PCCDSessionDescriptor* found = sessionNumber(session);
    return found ? found->leadOut : 0;
}

uint32_t PCCDDrive::firstSectorForSession(uint32_t session) const
{
    return firstSectorForTrack(firstTrackForSession(session));
}

uint32_t PCCDDrive::lastSectorForSession(uint32_t session) const
{
    return leadOutForSession(session) - 1;
}

uint32_t PCCDDrive::firstSectorForTrack(uint32_t track) const
{
    const PCCDTrackDescriptor* found = trackNumber(track);
    return found ? found->firstSector : 0;
}

uint32_t PCCDDrive::lastSectorForTrack(uint32_t track) const
{
    const PCCDTrackDescriptor* found = trackNumber(track);
    if (!found)
        throw PCException(QStringLiteral("IllegalArgumentException"),
                          QString::asprintf("Track %u doesn't exist", track));
    if (track == lastTrackForSession(found->session))
        return leadOutForSession(found->session) - 1;
    return firstSectorForTrack(track + 1) - 1;
}

uint32_t PCCDDrive::sessionContainingSector(uint32_t sector) const
{
    return sessionContainingSectorRange(PCCDSectorRange::sectorRangeWithSector(sector));
}

uint32_t PCCDDrive::sessionContainingSectorRange(const PCCDSectorRange& range) const
{
    for (const PCCDSessionDescriptor& candidate : m_sessions) {
        if (!trackNumber(candidate.firstTrack) || candidate.leadOut == 0)
            continue;
        const uint32_t first = firstSectorForSession(candidate.number);
        const uint32_t last = lastSectorForSession(candidate.number);
        if (last >= first && PCCDSectorRange::sectorRangeWithFirstSector(first, last).containsSectorRange(range))
            return candidate.number;
    }
    return PCCDSectorRange::notFound;
}

uint32_t PCCDDrive::readCD(void* buffer, uint32_t sectorAreas, uint32_t startSector, uint32_t sectorCount)
{
    const uint32_t perSector = PCCDDriveBackend::bytesPerSector(sectorAreas);
    const uint64_t length = uint64_t(sectorCount) * perSector;
    std::memset(buffer, 0, length);
    const int64_t read = m_backend->readCD(startSector, sectorCount, sectorAreas, static_cast<uint8_t*>(buffer), length);
    if (read < 0)
        throw PCException::assertion(QStringLiteral("Unable to read from the disc."));
    return uint32_t(read / perSector);
}

uint32_t PCCDDrive::readAudio(void* buffer, const PCCDSectorRange& range)
{
    return readCD(buffer, PCCDDriveBackend::userData, range.firstSector(), range.length());
}

uint32_t PCCDDrive::readAudio(void* buffer, uint32_t startSector, uint32_t sectorCount)
{
    return readCD(buffer, PCCDDriveBackend::userData, startSector, sectorCount);
}

uint32_t PCCDDrive::readQSubchannel(void* buffer, const PCCDSectorRange& range)
{
    return readCD(buffer, PCCDDriveBackend::qSubchannel, range.firstSector(), range.length());
}

uint32_t PCCDDrive::readErrorFlags(void* buffer, const PCCDSectorRange& range)
{
    return readCD(buffer, PCCDDriveBackend::errorFlags, range.firstSector(), range.length());
}

uint32_t PCCDDrive::readAudioAndQSubchannel(void* buffer, const PCCDSectorRange& range)
{
    return readCD(buffer, PCCDDriveBackend::userData | PCCDDriveBackend::qSubchannel, range.firstSector(),
                  range.length());
}

uint32_t PCCDDrive::readAudioAndErrorFlags(void* buffer, const PCCDSectorRange& range)
{
    return readCD(buffer, PCCDDriveBackend::userData | PCCDDriveBackend::errorFlags, range.firstSector(),
                  range.length());
}

uint32_t PCCDDrive::readAudioAndErrorFlagsWithQSubchannel(void* buffer, const PCCDSectorRange& range)
{
    return readCD(buffer, PCCDDriveBackend::userData | PCCDDriveBackend::errorFlags | PCCDDriveBackend::qSubchannel,
                  range.firstSector(), range.length());
}

void PCCDDrive::clearCache(const PCCDSectorRange& range)
{
    const uint32_t session = sessionContainingSectorRange(range);
    if (session == PCCDSectorRange::notFound) {
        logMessage(QStringLiteral("Unable to flush the drive's cache"));
        return;
    }
    const uint32_t first = firstSectorForSession(session);
    const uint32_t last = lastSectorForSession(session);
    const uint32_t wanted = cacheSectorSize();
    // Sectors after the range first, then before it.
    uint32_t start;
    if (last - range.lastSector() >= wanted)
        start = range.lastSector() + 1;
    else if (range.firstSector() - first >= wanted)
        start = range.firstSector() - wanted;
    else {
        logMessage(QStringLiteral("Unable to flush the drive's cache"));
        return;
    }
    std::vector<uint8_t> buffer(size_t(maxSectorsPerRequest) * 2352);
    for (uint32_t done = 0; done < wanted;) {
        const uint32_t count = std::min(maxSectorsPerRequest, wanted - done);
        readAudio(buffer.data(), start + done, count);
        done += count;
    }
}
