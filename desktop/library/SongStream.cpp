#include "SongStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

constexpr off_t maxOffset = std::numeric_limits<off_t>::max();
// A ByteVector counts its bytes in an unsigned int.
constexpr uint64_t maxBlock = std::numeric_limits<unsigned int>::max();
constexpr size_t moveBlock = 1 << 20;

// The part of [at, at + length) that lies in a file of the size.
uint64_t heldFrom(off_t at, uint64_t length, off_t size)
{
    return at < size ? std::min<uint64_t>(length, uint64_t(size - at)) : 0;
}

} // namespace

namespace SongFileIO {

bool readFully(int fd, off_t at, char* data, size_t size, size_t* got)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size - done, at + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += size_t(n);
    }
    *got = done;
    return true;
}

bool writeFully(int fd, off_t at, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, at + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace SongFileIO

TagLib::ByteVector CheckedFileStream::readBlock(unsigned long length)
{
    if (length == 0)
        return {};
    if (length > uint64_t(maxOffset))
        noteBeyondAnyFile();
    // Never more than the file holds, whatever length a damaged header
    // asks for.
    const uint64_t wanted = std::min(heldFrom(m_position, length, fileLength()), maxBlock);
    if (wanted == 0)
        return {};
    TagLib::ByteVector block(static_cast<unsigned>(wanted), 0);
    size_t got = 0;
    if (!SongFileIO::readFully(m_fd, m_position, block.data(), size_t(wanted), &got))
        got = 0;
    block.resize(static_cast<unsigned>(got));
    m_position += off_t(got);
    return block;
}

void CheckedFileStream::writeBlock(const TagLib::ByteVector& data)
{
    if (off_t(data.size()) > maxOffset - m_position) {
        noteBeyondAnyFile();
        m_failed = true;
        return;
    }
    if (!SongFileIO::writeFully(m_fd, m_position, data.data(), data.size()))
        m_failed = true;
    m_position += off_t(data.size());
}

void CheckedFileStream::insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace)
{
    const off_t size = fileLength();
    // A tag goes where the file has bytes, or right behind them.
    if (start > uint64_t(size)) {
        m_failed = true;
        return;
    }
    const off_t at = off_t(start);
    if (off_t(data.size()) > maxOffset - at) {
        noteBeyondAnyFile();
        m_failed = true;
        return;
    }
    const off_t from = at + off_t(heldFrom(at, replace, size));
    const off_t to = at + off_t(data.size());
    if (from != to)
        moveTail(from, to, size);
    if (!SongFileIO::writeFully(m_fd, at, data.data(), data.size()))
        m_failed = true;
    m_position = to;
}

void CheckedFileStream::removeBlock(unsigned long start, unsigned long length)
{
    const off_t size = fileLength();
    if (start >= uint64_t(size))
        return;
    const off_t at = off_t(start);
    const off_t end = at + off_t(heldFrom(at, length, size));
    if (end != at)
        moveTail(end, at, size);
    m_position = at;
}

void CheckedFileStream::seek(long offset, Position p)
{
    const off_t base = p == Beginning ? 0 : p == Current ? m_position : fileLength();
    off_t target = 0;
    if (__builtin_add_overflow(base, off_t(offset), &target)) {
        noteBeyondAnyFile();
        return;
    }
    if (target >= 0)
        m_position = target;
}

void CheckedFileStream::truncate(long length)
{
    if (length < 0 || ::ftruncate(m_fd, off_t(length)) != 0)
        m_failed = true;
}

off_t CheckedFileStream::fileLength()
{
    struct stat status{};
    if (::fstat(m_fd, &status) != 0) {
        m_failed = true;
        return 0;
    }
    return status.st_size;
}

// Moves the bytes from `from` to the end so that they start at `to`: a tail
// moved up is copied from its end backwards, one moved down from its start,
// then the file is cut behind it. Both lie within the file or right behind
// it (from <= size).
void CheckedFileStream::moveTail(off_t from, off_t to, off_t size)
{
    std::vector<char> buffer(moveBlock);
    const off_t tail = size - from;
    if (to > from) {
        for (off_t left = tail; left > 0 && !m_failed;) {
            const size_t n = size_t(std::min<off_t>(left, off_t(moveBlock)));
            left -= off_t(n);
            size_t got = 0;
            if (!SongFileIO::readFully(m_fd, from + left, buffer.data(), n, &got) || got != n
                || !SongFileIO::writeFully(m_fd, to + left, buffer.data(), n))
                m_failed = true;
        }
        return;
    }
    for (off_t done = 0; done < tail && !m_failed;) {
        const size_t n = size_t(std::min<off_t>(tail - done, off_t(moveBlock)));
        size_t got = 0;
        if (!SongFileIO::readFully(m_fd, from + done, buffer.data(), n, &got) || got != n
            || !SongFileIO::writeFully(m_fd, to + done, buffer.data(), n))
            m_failed = true;
        done += off_t(n);
    }
    if (!m_failed && ::ftruncate(m_fd, to + tail) != 0)
        m_failed = true;
}

std::unique_ptr<SongStream> SongStream::open(const QByteArray& name)
{
    // Opened for writing where it may be, as TagLib's stream is: a file it
    // could only read stays as it is.
    bool readOnly = false;
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        readOnly = true;
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    struct stat status{};
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<SongStream>(new SongStream(fd, name, readOnly, status.st_size));
}

SongStream::SongStream(int fd, const QByteArray& name, bool readOnly, off_t size)
    : CheckedFileStream(fd, name), m_readOnly(readOnly), m_size(size)
{
}

SongStream::~SongStream()
{
    ::close(fd());
}

TagLib::ByteVector SongStream::readBlock(unsigned long length)
{
    if (m_size < 0 || length == 0)
        return CheckedFileStream::readBlock(length);
    if (!m_headRead) {
        m_headRead = true;
        m_head.resize(size_t(std::min(m_size, headSize)));
        size_t got = 0;
        if (!SongFileIO::readFully(fd(), 0, m_head.data(), m_head.size(), &got))
            got = 0;
        m_head.resize(got);
    }
    // From the head when it holds all of the asked bytes the file has.
    const off_t at = position();
    const uint64_t wanted = heldFrom(at, length, m_size);
    const off_t held = off_t(m_head.size());
    if (wanted == 0 || at > held || uint64_t(held - at) < wanted)
        return CheckedFileStream::readBlock(length);
    if (length > uint64_t(maxOffset))
        noteBeyondAnyFile();
    setPosition(at + off_t(wanted));
    return TagLib::ByteVector(m_head.data() + at, static_cast<unsigned>(wanted));
}

long SongStream::length()
{
    return m_size < 0 ? CheckedFileStream::length() : long(m_size);
}

void SongStream::writeBlock(const TagLib::ByteVector& data)
{
    forget();
    CheckedFileStream::writeBlock(data);
}

void SongStream::insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace)
{
    forget();
    CheckedFileStream::insert(data, start, replace);
}

void SongStream::removeBlock(unsigned long start, unsigned long length)
{
    forget();
    CheckedFileStream::removeBlock(start, length);
}

void SongStream::truncate(long length)
{
    forget();
    CheckedFileStream::truncate(length);
}

void SongStream::forget()
{
    m_size = -1;
    m_head.clear();
}
