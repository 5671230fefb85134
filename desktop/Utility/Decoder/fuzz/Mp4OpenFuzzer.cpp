// File bytes through mp4file::open with and without tags, then the queries a
// decoder makes: every failure must be one of the reader's exceptions.
#include "mp4file.h"

#include <algorithm>
#include <cstring>

namespace {

class bytes_reader : public lib4pm::file_reader
{
public:
    bytes_reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t read(void* buffer, size_t n) override
    {
        const size_t got = m_position < m_size ? std::min(n, m_size - m_position) : 0;
        if (got)
            std::memcpy(buffer, m_data + m_position, got);
        m_position += got;
        return got;
    }
    uint64_t get_position() override { return m_position; }
    void seek(uint64_t position) override { m_position = size_t(std::min<uint64_t>(position, m_size + 1)); }
    uint64_t get_size() override { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

void walk(lib4pm::mp4file& file, bytes_reader& reader)
{
    for (uint32_t t = 0; t < file.get_track_count(); ++t) {
        try {
            lib4pm::array_t<uint8_t> config;
            file.get_track_decoder_config(t, config);
            const lib4pm::t_track_info info = file.get_track_info(t);
            lib4pm::t_sample_iterator it;
            file.iterator_init(it, t);
            uint8_t buffer[512];
            const uint32_t count = std::min<uint32_t>(info.sample_count, 256);
            for (uint32_t s = 0; s < count; ++s) {
                lib4pm::t_sample_info sample;
                file.iterator_get(it, sample);
                file.read_sample(t, s, reader, buffer, sizeof buffer);
                file.find_sync_sample(t, s, s & 1);
                if (!file.iterator_next(it))
                    break;
            }
            uint32_t offset = 0;
            file.find_sample_at_time(t, info.duration / 2, offset);
        } catch (const std::exception&) {
        }
    }
    for (uint32_t c = 0; c <= file.get_chapter_count(); ++c)
        file.get_chapter_end(c);
    file.get_file_kind();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (unsigned flags : {0x13u, 0x3Bu}) {
        bytes_reader reader(data, size);
        lib4pm::mp4file file;
        try {
            file.open(reader, flags == 0x13u, flags);
        } catch (const std::exception&) {
        }
        walk(file, reader);
    }
    return 0;
}
