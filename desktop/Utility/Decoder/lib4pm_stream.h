#pragma once
// The MP4 library's byte streams, its exceptions and the one box reader that
// every level of the file is walked with. Numbers in files are big-endian.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <stdexcept>
#include <vector>

namespace lib4pm {

template <class T>
using array_t = std::vector<T>;

// For the big sample tables: elements are left uninitialised on resize, since
// the file's bytes overwrite them at once (zero-filling megabytes first costs
// as much as reading them).
template <class T>
struct uninitialized_allocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = uninitialized_allocator<U>;
    };
    uninitialized_allocator() = default;
    template <class U>
    uninitialized_allocator(const uninitialized_allocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) { ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...); }
};
template <class T>
using table_t = std::vector<T, uninitialized_allocator<T>>;

class exception : public std::exception
{
public:
    const char* what() const noexcept override { return "<unnamed exception>"; }
};

class exception_out_of_range : public exception
{
public:
    const char* what() const noexcept override { return "array access out of range"; }
};

class exception_invalid_timescale : public exception
{
public:
    const char* what() const noexcept override { return "invalid time scale value"; }
};

class exception_truncation : public std::exception
{
public:
    const char* what() const noexcept override { return "Incomplete Data"; }
};

// The container library's own failures.
[[noreturn]] void throw_overflow();        // "Overflow"
[[noreturn]] void throw_dynamic_assert();  // "dynamic_assert failure"

class stream_reader
{
public:
    virtual size_t read(void* buffer, size_t n) = 0;
    virtual void read_object(void* buffer, size_t n);
    virtual uint64_t skip(uint64_t n);
    virtual void skip_object(uint64_t n);
    virtual ~stream_reader() = default;
};

class file_reader : public stream_reader
{
public:
    virtual uint64_t get_position() = 0;
    virtual void seek(uint64_t position) = 0;
    virtual uint64_t get_size() = 0;
    // Seeks instead of reading.
    uint64_t skip(uint64_t n) override;
};

class stream_writer
{
public:
    virtual void write(const void* buffer, size_t n) = 0;
    virtual ~stream_writer() = default;
};

class file_reader_writer : public file_reader, public stream_writer
{
public:
    virtual void truncate(uint64_t size) = 0;
};

// A window over one box payload: reads never leave it.
class stream_reader_atom : public stream_reader
{
public:
    stream_reader_atom(stream_reader& parent, uint64_t remaining) : m_parent(parent), m_remaining(remaining) {}
    size_t read(void* buffer, size_t n) override;
    uint64_t skip(uint64_t n) override;
    void skip_object(uint64_t n) override;
    // Exact read that refuses to run past the payload.
    void read_exact(void* buffer, size_t n);
    uint64_t remaining() const { return m_remaining; }

private:
    stream_reader& m_parent;
    uint64_t m_remaining;
};

// A growable byte array written to by the tag writers.
class membuffer : public stream_writer
{
public:
    void write(const void* buffer, size_t n) override;
    const uint8_t* data() const { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }
    const array_t<uint8_t>& bytes() const { return m_bytes; }

private:
    array_t<uint8_t> m_bytes;
};

// Box type codes: the four bytes as one 32-bit value; "uuid" boxes carry the
// first four bytes of their extended type in the low half of a 64-bit code.
constexpr uint32_t fourcc(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}
constexpr uint64_t uuid_code(uint32_t extended) { return (uint64_t(fourcc("uuid")) << 32) | extended; }
constexpr uint64_t unbounded = ~uint64_t(0);

// Reads one box header. False when no further box can be read at this level
// (short read, a type byte below 0x20, a 32-bit size above the limit). A size
// of 0 is refused unless to_limit is set (readers of other boxed formats):
// then the box runs to the limit.
bool read_box_header(stream_reader& reader, uint64_t limit, uint64_t& type, uint64_t& payload,
                     uint32_t& header_size, bool to_limit = false);
// A child's header against the bytes its parent has left; failures throw.
void read_child_header(stream_reader& reader, uint64_t remaining, uint64_t& type, uint64_t& payload,
                       uint32_t& header_size);

class parser
{
public:
    virtual void process(stream_reader_atom& payload, uint64_t type, uint64_t size) = 0;
    virtual ~parser() = default;
};

// Walks the children of a payload of the given size, handing each child's
// payload window to the parser and skipping what it left.
void parse_children(parser& handler, stream_reader& reader, uint64_t size);
template <class Handler>
void parse_children_with(stream_reader& reader, uint64_t size, Handler&& handler)
{
    struct inline_parser : parser {
        Handler& h;
        explicit inline_parser(Handler& handler) : h(handler) {}
        void process(stream_reader_atom& payload, uint64_t type, uint64_t size) override { h(payload, type, size); }
    } wrapped(handler);
    parse_children(wrapped, reader, size);
}

uint8_t read_u8(stream_reader& reader);
uint16_t read_u16(stream_reader& reader);
uint32_t read_u32(stream_reader& reader);
uint64_t read_u64(stream_reader& reader);
// The expandable size of ISO/IEC 14496-1 descriptors: up to four bytes.
uint32_t read_descriptor_length(stream_reader& reader);

// Box writing: size, type and payload.
void write_box(stream_writer& out, uint64_t type, const membuffer& payload);
void write_u8(stream_writer& out, uint8_t value);
void write_u16(stream_writer& out, uint16_t value);
void write_u32(stream_writer& out, uint32_t value);
void write_u64(stream_writer& out, uint64_t value);
// Copies n bytes from reader to writer in blocks of at most 8 MiB; returns the
// bytes copied. The exact form throws exception_truncation on a short copy.
uint64_t copy_stream(stream_reader& from, stream_writer& to, uint64_t n);
void copy_stream_exact(stream_reader& from, stream_writer& to, uint64_t n);

} // namespace lib4pm
