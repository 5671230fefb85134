#include "PCCircularBuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

void require(bool condition, const char* text)
{
    if (!condition)
        throw std::invalid_argument(std::string("Invalid parameter not satisfying: ") + text);
}

} // namespace

PCCircularBuffer::PCCircularBuffer(uint32_t size)
{
    require(0 < size, "0 < size");
    m_buffer.assign(size, 0);
    m_bufsize = size;
}

void PCCircularBuffer::reset()
{
    m_readPtr = m_writePtr = m_held = 0;
}

uint32_t PCCircularBuffer::advanced(uint32_t position, uint32_t count) const
{
    const uint64_t next = uint64_t(position) + count;
    return next > m_bufsize ? uint32_t(next - m_bufsize) : uint32_t(next);
}

uint32_t PCCircularBuffer::contiguousBytesAvailable() const
{
    if (m_held == 0)
        return 0;
    return m_writePtr > m_readPtr ? m_writePtr - m_readPtr : m_bufsize - m_readPtr;
}

uint32_t PCCircularBuffer::contiguousFreeSpaceAvailable() const
{
    if (m_held == m_bufsize)
        return 0;
    return m_writePtr >= m_readPtr ? m_bufsize - m_writePtr : m_readPtr - m_writePtr;
}

uint32_t PCCircularBuffer::putData(const void* data, uint32_t byteCount)
{
    require(nullptr != data, "NULL != data");
    require(0 < byteCount, "0 < byteCount");
    require(freeSpaceAvailable() >= byteCount, "[self freeSpaceAvailable] >= byteCount");
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (m_writePtr == m_bufsize)
        m_writePtr = 0;
    const uint32_t first = std::min(byteCount, m_bufsize - m_writePtr);
    std::memcpy(m_buffer.data() + m_writePtr, bytes, first);
    if (first < byteCount) {
        std::memcpy(m_buffer.data(), bytes + first, byteCount - first);
        m_writePtr = byteCount - first;
    } else {
        m_writePtr += first;
    }
    m_held += byteCount;
    return byteCount;
}

uint32_t PCCircularBuffer::getData(void* buffer, uint32_t byteCount)
{
    require(nullptr != buffer, "NULL != buffer");
    byteCount = std::min(byteCount, m_held);
    if (byteCount == 0)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    if (m_readPtr == m_bufsize)
        m_readPtr = 0;
    const uint32_t first = std::min(byteCount, m_bufsize - m_readPtr);
    std::memcpy(out, m_buffer.data() + m_readPtr, first);
    if (first < byteCount) {
        std::memcpy(out + first, m_buffer.data(), byteCount - first);
        m_readPtr = byteCount - first;
    } else {
        m_readPtr += first;
    }
    m_held -= byteCount;
    return byteCount;
}

void PCCircularBuffer::normalizeBuffer()
{
    if (m_held == 0) {
        reset();
        return;
    }
    if (m_readPtr == 0)
        return;
    std::vector<uint8_t> unread(m_held);
    const uint32_t first = std::min(m_held, m_bufsize - m_readPtr);
    std::memcpy(unread.data(), m_buffer.data() + m_readPtr, first);
    std::memcpy(unread.data() + first, m_buffer.data(), m_held - first);
    std::memcpy(m_buffer.data(), unread.data(), m_held);
    m_readPtr = 0;
    m_writePtr = m_held;
}

const uint8_t* PCCircularBuffer::exposeBufferForReading()
{
    normalizeBuffer();
    return m_buffer.data() + m_readPtr;
}

void PCCircularBuffer::readBytes(uint32_t byteCount)
{
    byteCount = std::min(byteCount, m_held);
    m_readPtr = advanced(m_readPtr, byteCount);
    m_held -= byteCount;
}

uint8_t* PCCircularBuffer::exposeBufferForWriting()
{
    normalizeBuffer();
    return m_buffer.data() + m_writePtr;
}

void PCCircularBuffer::wroteBytes(uint32_t byteCount)
{
    byteCount = std::min(byteCount, freeSpaceAvailable());
    m_writePtr = advanced(m_writePtr, byteCount);
    m_held += byteCount;
}

void PCCircularBuffer::resize(uint32_t size)
{
    if (size <= m_bufsize)
        return;
    normalizeBuffer();
    m_buffer.resize(size, 0);
    m_bufsize = size;
}
