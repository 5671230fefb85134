#pragma once
// The streams TagLib reads and writes songs through: CheckedFileStream over
// any descriptor (the copy a tag write goes into), and SongStream over a song
// of the library as the scan reads it.
//
// TagLib hands them lengths and positions it took from the file itself, as
// unsigned or signed longs that a damaged or hostile file makes as large as
// it likes (a Musepack packet size of 2^64 - 2, a seek by more than 2^63).
// Neither stream ever gives TagLib a byte that is not in the file, never
// reads or writes outside its buffers, and never lets a position wrap: a
// length or a position that no file can have (beyond what an off_t holds) is
// remembered, and the parser refuses the file for it.
#include <taglib/tiostream.h>

#include <QByteArray>

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <vector>

// Whole reads and writes at an offset, through interruptions. A read stops
// short only at the end of the file (got says how far it came).
namespace SongFileIO {
bool readFully(int fd, off_t at, char* data, size_t size, size_t* got);
bool writeFully(int fd, off_t at, const char* data, size_t size);
}

// A stream over a descriptor it does not own that remembers every failed
// write. TagLib's own file stream drops the results of its writes, so a full
// disk or a quota reached half-way through a tag that grows would leave a
// cut file behind a save that answered true.
class CheckedFileStream : public TagLib::IOStream
{
public:
    CheckedFileStream(int fd, const QByteArray& name) : m_fd(fd), m_name(name) {}

    // A write, a move of the file's bytes, a resize or a status failed, or a
    // write was asked where the file cannot take it.
    bool failed() const { return m_failed; }
    // TagLib asked for a length or a position no file can have.
    bool askedBeyondAnyFile() const { return m_beyondAnyFile; }

    TagLib::FileName name() const override { return m_name.constData(); }
    bool readOnly() const override { return false; }
    bool isOpen() const override { return true; }
    long tell() const override { return long(m_position); }

    // At most what the file holds from the position on.
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector& data) override;
    // A start past the end of the file is refused (failed); what is replaced
    // or removed is cut at the end of the file.
    void insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) override;
    void removeBlock(unsigned long start, unsigned long length) override;
    // A target before the start, or one no offset holds, leaves the position
    // as it was, as TagLib's own stream does; past the end is allowed.
    void seek(long offset, Position p) override;
    long length() override { return long(fileLength()); }
    void truncate(long length) override;

protected:
    int fd() const { return m_fd; }
    off_t position() const { return m_position; }
    void setPosition(off_t position) { m_position = position; }
    void noteBeyondAnyFile() { m_beyondAnyFile = true; }
    // The file's size now; 0 (and failed) when it cannot be told.
    off_t fileLength();

private:
    void moveTail(off_t from, off_t to, off_t size);

    int m_fd;
    QByteArray m_name;
    off_t m_position = 0;
    bool m_failed = false;
    bool m_beyondAnyFile = false;
};

// A song as TagLib reads it: through one descriptor of its own, with the
// file's head read once. TagLib reads a tag and the first frames in many
// small steps, and through the C library's stream each is a seek and a read
// of their own, all while the parser holds the process's lock. Writes go
// through to the file, as TagLib's own stream's do.
class SongStream : public CheckedFileStream
{
public:
    // The bytes of the file's start that are read once and kept.
    static constexpr off_t headSize = 64 * 1024;

    // Null when the name is not a regular file that opens.
    static std::unique_ptr<SongStream> open(const QByteArray& name);
    ~SongStream() override;

    bool readOnly() const override { return m_readOnly; }
    TagLib::ByteVector readBlock(unsigned long length) override;
    long length() override;
    void writeBlock(const TagLib::ByteVector& data) override;
    void insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) override;
    void removeBlock(unsigned long start, unsigned long length) override;
    void truncate(long length) override;

private:
    SongStream(int fd, const QByteArray& name, bool readOnly, off_t size);
    // A written file is read as it now is.
    void forget();

    bool m_readOnly;
    // The size at open; -1 once the file was written.
    off_t m_size;
    bool m_headRead = false;
    std::vector<char> m_head;
};
