#pragma once
// Reads a file's bytes. read() gives -1 at the end of the file, never 0 for
// a buffer of at least one byte.
#include <zuza/storage/InputStream.h>

struct iovec;

namespace zuza::storage {

class File;

class FileInputStream : public InputStream {
public:
    explicit FileInputStream(const File& file);
    ~FileInputStream() override;
    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    // False when the file could not be opened (every read then gives -1).
    bool isOpen() const { return descriptor >= 0; }
    // The open file's descriptor (-1 when not open); it stays the stream's.
    int getFD() const { return descriptor; }

    int available() override;
    void close() override;
    int read() override;
    int read(base::ByteArray& buffer, int offset, int length) override;
    using InputStream::read;
    // Reads straight into the caller's pieces of memory, filling them in
    // order with one system call: the bytes read (fewer at the end of the
    // file), or -1 at the end.
    int64_t read(const iovec* pieces, int count);
    // Bytes skipped (fewer at the end of the file).
    int64_t skip(int64_t count) override;

private:
    int descriptor = -1;
};

} // namespace zuza::storage
