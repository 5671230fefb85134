#pragma once
// A byte ring of decoded PCM. The bytes held are counted, so a ring filled
// to the last byte is never mistaken for an empty one.
#include <cstdint>
#include <vector>

class PCCircularBuffer
{
public:
    PCCircularBuffer() : PCCircularBuffer(10240) {}
    explicit PCCircularBuffer(uint32_t size);

    void reset();
    uint32_t size() const { return m_bufsize; }
    // Grows only; a smaller size changes nothing.
    void resize(uint32_t size);

    uint32_t bytesAvailable() const { return m_held; }
    uint32_t freeSpaceAvailable() const { return m_bufsize - m_held; }
    uint32_t contiguousBytesAvailable() const;
    uint32_t contiguousFreeSpaceAvailable() const;

    uint32_t putData(const void* data, uint32_t byteCount);
    uint32_t getData(void* buffer, uint32_t byteCount);

    // Both normalise first, so the caller sees all unread bytes, or all free
    // space, as one run.
    const uint8_t* exposeBufferForReading();
    void readBytes(uint32_t byteCount);
    uint8_t* exposeBufferForWriting();
    void wroteBytes(uint32_t byteCount);

    void normalizeBuffer();

    uint32_t readOffset() const { return m_readPtr; }
    uint32_t writeOffset() const { return m_writePtr; }

private:
    // A position that lands exactly on the end stays there; one that would pass
    // it wraps to the start.
    uint32_t advanced(uint32_t position, uint32_t count) const;

    std::vector<uint8_t> m_buffer;
    uint32_t m_bufsize = 0;
    uint32_t m_readPtr = 0;
    uint32_t m_writePtr = 0;
    uint32_t m_held = 0;
};
