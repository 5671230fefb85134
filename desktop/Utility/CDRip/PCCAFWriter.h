#pragma once
// Writes a Core Audio Format file of big-endian signed 16-bit PCM: the
// "desc" chunk, then a "data" chunk whose size is patched when the file is
// closed.
#include <QString>

#include <cstdint>
#include <cstdio>

class PCCAFWriter
{
public:
    PCCAFWriter() = default;
    ~PCCAFWriter();
    PCCAFWriter(const PCCAFWriter&) = delete;
    PCCAFWriter& operator=(const PCCAFWriter&) = delete;

    // Truncates the file and writes the headers; false with errno set.
    bool open(const QString& path, double sampleRate = 44100, uint32_t channels = 2);
    // Bytes already in file order (big-endian samples), whole frames.
    bool write(const void* bytes, uint64_t byteCount);
    // Patches the data size and closes; false when either fails.
    bool close();
    bool isOpen() const { return m_file != nullptr; }

private:
    std::FILE* m_file = nullptr;
    uint64_t m_dataBytes = 0;
    long m_dataSizeOffset = 0;
};
