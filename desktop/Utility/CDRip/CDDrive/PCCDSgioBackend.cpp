#include "PCCDSgioBackend.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr unsigned commandTimeoutMs = 60000;

void putBigEndian(uint8_t* at, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        at[i] = uint8_t(value);
}

} // namespace

PCCDSgioBackend::~PCCDSgioBackend()
{
    close();
}

bool PCCDSgioBackend::open(const QString& deviceName)
{
    if (deviceName.isEmpty() || deviceName.contains(QLatin1Char('/')) || deviceName.startsWith(QLatin1Char('.'))) {
        errno = ENOENT;
        return false;
    }
    close();
    const QByteArray node = QFile::encodeName(QStringLiteral("/dev/") + deviceName);
    m_fd = ::open(node.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return m_fd >= 0;
}

int PCCDSgioBackend::close()
{
    if (m_fd < 0)
        return 0;
    const int status = ::close(m_fd);
    m_fd = -1;
    return status == 0 ? 0 : errno;
}

int64_t PCCDSgioBackend::command(const uint8_t* cdb, uint8_t cdbLength, uint8_t* buffer, uint32_t length)
{
    if (m_fd < 0)
        return -1;
    uint8_t sense[32] = {};
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.cmdp = const_cast<uint8_t*>(cdb);
    io.cmd_len = cdbLength;
    io.dxfer_direction = length ? SG_DXFER_FROM_DEV : SG_DXFER_NONE;
    io.dxferp = buffer;
    io.dxfer_len = length;
    io.sbp = sense;
    io.mx_sb_len = sizeof sense;
    io.timeout = commandTimeoutMs;
    if (::ioctl(m_fd, SG_IO, &io) < 0)
        return -1;
    if ((io.info & SG_INFO_OK_MASK) != SG_INFO_OK)
        return -1;
    return int64_t(length) - io.resid;
}

bool PCCDSgioBackend::readFullTOC(uint8_t* buffer, uint32_t length)
{
    uint8_t cdb[10] = {0x43, 0x00, 0x02, 0, 0, 0, 0x01, 0, 0, 0};
    putBigEndian(cdb + 7, length, 2);
    return command(cdb, sizeof cdb, buffer, length) >= 4;
}

bool PCCDSgioBackend::readSubchannel(uint8_t format, uint32_t track, uint8_t (&data)[24])
{
    std::memset(data, 0, sizeof data);
    uint8_t cdb[10] = {0x42, 0x00, 0x40, format, 0, 0, uint8_t(track), 0, sizeof data, 0};
    return command(cdb, sizeof cdb, data, sizeof data) >= 21;
}

bool PCCDSgioBackend::readMCN(QString& mcn)
{
    uint8_t data[24];
    // The catalogue number is valid only with MCVal set.
    if (!readSubchannel(0x02, 0, data) || !(data[8] & 0x80))
        return false;
    mcn = QString::fromLatin1(reinterpret_cast<const char*>(data + 9), 13);
    return true;
}

bool PCCDSgioBackend::readISRC(uint32_t track, QString& isrc)
{
    uint8_t data[24];
    if (!readSubchannel(0x03, track, data) || !(data[8] & 0x80))
        return false;
    isrc = QString::fromLatin1(reinterpret_cast<const char*>(data + 9), 12);
    return true;
}

bool PCCDSgioBackend::speed(uint16_t& kilobytesPerSecond)
{
    // MODE SENSE(10) of the capabilities page; the current read speed sits at
    // bytes 14 and 15 of the page, after the 8-byte header.
    uint8_t data[64] = {};
    const uint8_t cdb[10] = {0x5A, 0x08, 0x2A, 0, 0, 0, 0, 0, sizeof data, 0};
    if (command(cdb, sizeof cdb, data, sizeof data) < 8 + 16)
        return false;
    kilobytesPerSecond = uint16_t(data[8 + 14] << 8 | data[8 + 15]);
    return true;
}

bool PCCDSgioBackend::setSpeed(uint16_t kilobytesPerSecond)
{
    uint8_t cdb[12] = {0xBB, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    putBigEndian(cdb + 2, kilobytesPerSecond, 2);
    return command(cdb, sizeof cdb, nullptr, 0) >= 0;
}

int64_t PCCDSgioBackend::readCD(uint32_t startSector, uint32_t sectorCount, uint32_t sectorAreas, uint8_t* buffer,
                                uint64_t length)
{
    const uint64_t wanted = uint64_t(sectorCount) * bytesPerSector(sectorAreas);
    if (wanted > length || wanted > 0xFFFFFFFFu)
        return -1;
    uint8_t cdb[12] = {};
    cdb[0] = 0xBE;
    cdb[1] = 0x01 << 2; // expected sector type: CD-DA
    putBigEndian(cdb + 2, startSector, 4);
    putBigEndian(cdb + 6, sectorCount, 3);
    cdb[9] = uint8_t((sectorAreas & userData ? 0x10 : 0) | (sectorAreas & errorFlags ? 0x02 : 0));
    cdb[10] = sectorAreas & qSubchannel ? 0x02 : 0x00;
    return command(cdb, sizeof cdb, buffer, uint32_t(wanted));
}
