#pragma once
// The open file of the MP4 decoder and its adapter to the reader's streams.
#include "lib4pm_stream.h"

#include <cstdio>
#include <memory>
#include <string>

// Owns one open file; every short transfer fails.
class file
{
public:
    file() = default;
    file(const file&) = delete;
    file& operator=(const file&) = delete;
    ~file() { close(); }

    // The path as 16-bit text (converted to UTF-8) or as the file system's own bytes.
    void open(const char16_t* path, bool write_access);
    void open_bytes(const std::string& path, bool write_access);
    void close();
    bool is_open() const { return m_handle != nullptr; }
    void seek(uint64_t position);
    uint64_t get_position();
    size_t read(void* buffer, size_t length);
    size_t read_object(void* buffer, size_t length);
    size_t write(const void* data, size_t length);
    void truncate();
    uint64_t get_size();
    uint64_t skip(uint64_t count);

private:
    std::FILE* m_handle = nullptr;
    // The stream's buffer: a song's units are read one by one, a few hundred
    // bytes each, and the default buffer would refill every few units.
    std::unique_ptr<char[]> m_buffer;
    // Measured once and kept current by write and truncate: the reader asks
    // for it at every skip, and each measurement costs two seeks.
    uint64_t m_size = 0;
    bool m_size_known = false;
};

class lib4pm_callback_impl : public lib4pm::file_reader_writer
{
public:
    explicit lib4pm_callback_impl(file& f) : m_file(&f) {}
    size_t read(void* buffer, size_t n) override;
    void read_object(void* buffer, size_t n) override;
    uint64_t skip(uint64_t n) override;
    void skip_object(uint64_t n) override;
    uint64_t get_position() override;
    void seek(uint64_t position) override;
    uint64_t get_size() override;
    void truncate(uint64_t size) override;
    void write(const void* buffer, size_t n) override;

private:
    file* m_file;
};
