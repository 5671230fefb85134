#include "lib4pm_stream.h"

#include <algorithm>
#include <cstring>

namespace lib4pm {

void throw_overflow() { throw std::runtime_error("Overflow"); }
void throw_dynamic_assert() { throw std::runtime_error("dynamic_assert failure"); }

void stream_reader::read_object(void* buffer, size_t n)
{
    if (read(buffer, n) != n)
        throw exception_truncation();
}

uint64_t stream_reader::skip(uint64_t n)
{
    uint8_t scratch[256];
    uint64_t done = 0;
    while (done < n) {
        const size_t ask = size_t(std::min<uint64_t>(sizeof scratch, n - done));
        const size_t got = read(scratch, ask);
        done += got;
        if (got < ask)
            break;
    }
    return done;
}

void stream_reader::skip_object(uint64_t n)
{
    if (skip(n) != n)
        throw exception_truncation();
}

uint64_t file_reader::skip(uint64_t n)
{
    const uint64_t size = get_size();
    const uint64_t position = get_position();
    if (position > size)
        throw_dynamic_assert();
    const uint64_t distance = std::min(n, size - position);
    seek(position + distance);
    return distance;
}

size_t stream_reader_atom::read(void* buffer, size_t n)
{
    const size_t ask = size_t(std::min<uint64_t>(n, m_remaining));
    const size_t got = ask ? m_parent.read(buffer, ask) : 0;
    if (got > ask)
        throw std::runtime_error("bug: stream read more bytes than asked for");
    m_remaining -= got;
    return got;
}

uint64_t stream_reader_atom::skip(uint64_t n)
{
    const uint64_t ask = std::min(n, m_remaining);
    const uint64_t got = ask ? m_parent.skip(ask) : 0;
    if (got > ask)
        throw std::runtime_error("bug: stream skipped more bytes than asked for");
    m_remaining -= got;
    return got;
}

void stream_reader_atom::skip_object(uint64_t n)
{
    if (n > m_remaining)
        throw std::runtime_error("attempting to skip past end of atom");
    m_parent.skip_object(n);
    m_remaining -= n;
}

void stream_reader_atom::read_exact(void* buffer, size_t n)
{
    if (n > m_remaining)
        throw std::runtime_error("attempting to read past end of atom");
    m_parent.read_object(buffer, n);
    m_remaining -= n;
}

void membuffer::write(const void* buffer, size_t n)
{
    if (n == 0)
        return;
    if (n > m_bytes.max_size() - m_bytes.size())
        throw std::bad_alloc();
    if (m_bytes.capacity() < m_bytes.size() + n) {
        size_t capacity = std::max<size_t>(m_bytes.capacity(), 1);
        while (capacity < m_bytes.size() + n)
            capacity = capacity > m_bytes.max_size() / 2 ? m_bytes.max_size() : capacity * 2;
        m_bytes.reserve(capacity);
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    m_bytes.insert(m_bytes.end(), bytes, bytes + n);
}

static uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

bool read_box_header(stream_reader& reader, uint64_t limit, uint64_t& type, uint64_t& payload, uint32_t& header_size,
                     bool to_limit)
{
    uint8_t head[8];
    if (reader.read(head, 8) < 8)
        return false;
    for (int i = 4; i < 8; ++i)
        if (head[i] < 0x20)
            return false;
    uint64_t size = be32(head);
    if (limit != unbounded && size > limit)
        return false;
    header_size = 8;
    if (size == 0 && to_limit && limit != unbounded)
        size = limit;
    if (size == 1) {
        size = read_u64(reader);
        header_size = 16;
    }
    if (size < header_size)
        throw std::runtime_error("invalid box/atom header");
    type = be32(head + 4);
    if (type == fourcc("uuid")) {
        uint8_t extended[4];
        if (reader.read(extended, 4) < 4)
            return false;
        type = uuid_code(be32(extended));
        header_size += 4;
        if (size < header_size)
            throw std::runtime_error("invalid box/atom header");
    }
    payload = size - header_size;
    return true;
}

void read_child_header(stream_reader& reader, uint64_t remaining, uint64_t& type, uint64_t& payload,
                       uint32_t& header_size)
{
    if (!read_box_header(reader, remaining, type, payload, header_size))
        throw std::runtime_error("invalid box/atom header");
    if (header_size > remaining || payload > remaining - header_size)
        throw std::runtime_error("atom size bigger than expected");
}

void parse_children(parser& handler, stream_reader& reader, uint64_t size)
{
    uint64_t offset = 0;
    while (offset < size) {
        uint64_t type = 0, payload = 0;
        uint32_t header = 0;
        read_child_header(reader, size - offset, type, payload, header);
        stream_reader_atom window(reader, payload);
        handler.process(window, type, payload);
        window.skip_object(window.remaining());
        offset += header + payload;
    }
}

uint8_t read_u8(stream_reader& reader)
{
    uint8_t v;
    reader.read_object(&v, 1);
    return v;
}

uint16_t read_u16(stream_reader& reader)
{
    uint8_t b[2];
    reader.read_object(b, 2);
    return uint16_t((b[0] << 8) | b[1]);
}

uint32_t read_u32(stream_reader& reader)
{
    uint8_t b[4];
    reader.read_object(b, 4);
    return be32(b);
}

uint64_t read_u64(stream_reader& reader)
{
    uint8_t b[8];
    reader.read_object(b, 8);
    return (uint64_t(be32(b)) << 32) | be32(b + 4);
}

uint32_t read_descriptor_length(stream_reader& reader)
{
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = read_u8(reader);
        length = (length << 7) | (b & 0x7F);
        if (!(b & 0x80))
            break;
    }
    return length;
}

void write_u8(stream_writer& out, uint8_t value) { out.write(&value, 1); }
void write_u16(stream_writer& out, uint16_t value)
{
    const uint8_t b[2] = {uint8_t(value >> 8), uint8_t(value)};
    out.write(b, 2);
}
void write_u32(stream_writer& out, uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    out.write(b, 4);
}
void write_u64(stream_writer& out, uint64_t value)
{
    write_u32(out, uint32_t(value >> 32));
    write_u32(out, uint32_t(value));
}

void write_box(stream_writer& out, uint64_t type, const membuffer& payload)
{
    const bool uuid = (type >> 32) == fourcc("uuid");
    const uint64_t size = payload.size() + (uuid ? 12 : 8);
    if (size > 0xFFFFFFFFu)
        throw_overflow();
    write_u32(out, uint32_t(size));
    if (uuid) {
        write_u32(out, fourcc("uuid"));
        write_u32(out, uint32_t(type));
    } else {
        write_u32(out, uint32_t(type));
    }
    out.write(payload.data(), payload.size());
}

uint64_t copy_stream(stream_reader& from, stream_writer& to, uint64_t n)
{
    constexpr size_t block = 0x800000;
    array_t<uint8_t> buffer(size_t(std::min<uint64_t>(n, block)));
    uint64_t done = 0;
    while (done < n) {
        const size_t ask = size_t(std::min<uint64_t>(block, n - done));
        const size_t got = from.read(buffer.data(), ask);
        to.write(buffer.data(), got);
        done += got;
        if (got < ask)
            break;
    }
    return done;
}

void copy_stream_exact(stream_reader& from, stream_writer& to, uint64_t n)
{
    if (copy_stream(from, to, n) != n)
        throw exception_truncation();
}

} // namespace lib4pm
