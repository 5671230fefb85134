#include "lib4pm_callback_impl.h"

#include "lib4pm_text.h"

#include <algorithm>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr size_t buffer_bytes = size_t(64) << 10;

} // namespace

void file::open(const char16_t* path, bool write_access)
{
    std::u16string_view text = path ? std::u16string_view(path) : std::u16string_view();
    open_bytes(lib4pm::text16_to_utf8_string(text), write_access);
}

void file::open_bytes(const std::string& path, bool write_access)
{
    close();
    m_handle = std::fopen(path.c_str(), write_access ? "rb+" : "rb");
    if (!m_handle)
        throw std::runtime_error("Could not open file");
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(buffer_bytes);
    std::setvbuf(m_handle, m_buffer.get(), _IOFBF, buffer_bytes);
}

void file::close()
{
    if (m_handle)
        std::fclose(m_handle);
    m_handle = nullptr;
    m_size_known = false;
}

void file::seek(uint64_t position)
{
    if (!m_handle || position > uint64_t(INT64_MAX) || fseeko(m_handle, off_t(position), SEEK_SET) != 0)
        throw std::runtime_error("seek error");
}

uint64_t file::get_position()
{
    const off_t position = m_handle ? ftello(m_handle) : -1;
    if (position < 0)
        throw std::runtime_error("seek error");
    return uint64_t(position);
}

size_t file::read(void* buffer, size_t length)
{
    return m_handle ? std::fread(buffer, 1, length, m_handle) : 0;
}

size_t file::read_object(void* buffer, size_t length)
{
    if (read(buffer, length) != length)
        throw std::runtime_error("read error");
    return length;
}

size_t file::write(const void* data, size_t length)
{
    if (!m_handle || std::fwrite(data, 1, length, m_handle) != length)
        throw std::runtime_error("write error");
    if (m_size_known) {
        const uint64_t end = get_position();
        m_size = end > m_size ? end : m_size;
    }
    return length;
}

void file::truncate()
{
    if (!m_handle || std::fflush(m_handle) != 0 || ftruncate(fileno(m_handle), off_t(get_position())) != 0)
        throw std::runtime_error("truncation error");
    m_size_known = false;
}

uint64_t file::get_size()
{
    if (m_size_known)
        return m_size;
    const uint64_t position = get_position();
    if (fseeko(m_handle, 0, SEEK_END) != 0)
        throw std::runtime_error("seek error");
    const uint64_t size = get_position();
    seek(position);
    m_size = size;
    m_size_known = true;
    return size;
}

uint64_t file::skip(uint64_t count)
{
    const uint64_t size = get_size();
    const uint64_t position = get_position();
    const uint64_t distance = position < size ? std::min(count, size - position) : 0;
    seek(position + distance);
    return distance;
}

size_t lib4pm_callback_impl::read(void* buffer, size_t n) { return m_file->read(buffer, n); }

void lib4pm_callback_impl::read_object(void* buffer, size_t n)
{
    if (read(buffer, n) != n)
        throw lib4pm::exception_truncation();
}

uint64_t lib4pm_callback_impl::skip(uint64_t n) { return m_file->skip(n); }

void lib4pm_callback_impl::skip_object(uint64_t n)
{
    if (skip(n) != n)
        throw lib4pm::exception_truncation();
}

uint64_t lib4pm_callback_impl::get_position() { return m_file->get_position(); }
void lib4pm_callback_impl::seek(uint64_t position) { m_file->seek(position); }
uint64_t lib4pm_callback_impl::get_size() { return m_file->get_size(); }

void lib4pm_callback_impl::truncate(uint64_t size)
{
    const uint64_t position = m_file->get_position();
    m_file->seek(size);
    m_file->truncate();
    if (position < size)
        m_file->seek(position);
}

void lib4pm_callback_impl::write(const void* buffer, size_t n) { m_file->write(buffer, n); }
