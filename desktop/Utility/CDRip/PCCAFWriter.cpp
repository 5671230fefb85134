#include "PCCAFWriter.h"

#include <QFile>

#include <cstring>

namespace {

void bigEndian(uint8_t* at, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        at[i] = uint8_t(value);
}

} // namespace

PCCAFWriter::~PCCAFWriter()
{
    close();
}

bool PCCAFWriter::open(const QString& path, double sampleRate, uint32_t channels)
{
    close();
    m_file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!m_file)
        return false;
    uint8_t header[8 + 12 + 32 + 12 + 4] = {};
    uint8_t* at = header;
    std::memcpy(at, "caff", 4);
    bigEndian(at + 4, 1, 2); // version; flags stay 0
    at += 8;
    std::memcpy(at, "desc", 4);
    bigEndian(at + 4, 32, 8);
    at += 12;
    uint64_t rateBits;
    std::memcpy(&rateBits, &sampleRate, 8);
    bigEndian(at, rateBits, 8);
    std::memcpy(at + 8, "lpcm", 4);
    // The file's own flags: neither float nor little-endian.
    bigEndian(at + 12, 0, 4);
    bigEndian(at + 16, 2 * channels, 4); // bytes per packet
    bigEndian(at + 20, 1, 4); // frames per packet
    bigEndian(at + 24, channels, 4);
    bigEndian(at + 28, 16, 4);
    at += 32;
    std::memcpy(at, "data", 4);
    // -1 marks a size still unknown, so a file cut short still reads.
    bigEndian(at + 4, ~uint64_t(0), 8);
    m_dataSizeOffset = long(at + 4 - header);
    m_dataBytes = 0;
    if (std::fwrite(header, sizeof header, 1, m_file) != 1) {
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    return true;
}

bool PCCAFWriter::write(const void* bytes, uint64_t byteCount)
{
    if (!m_file)
        return false;
    if (byteCount && std::fwrite(bytes, byteCount, 1, m_file) != 1)
        return false;
    m_dataBytes += byteCount;
    return true;
}

bool PCCAFWriter::close()
{
    if (!m_file)
        return true;
    uint8_t size[8];
    bigEndian(size, m_dataBytes + 4, 8); // the edit count is part of the chunk
    bool written = std::fseek(m_file, m_dataSizeOffset, SEEK_SET) == 0 && std::fwrite(size, 8, 1, m_file) == 1;
    written = std::fclose(m_file) == 0 && written;
    m_file = nullptr;
    return written;
}
