#pragma once
// Writes a file: creates it, or truncates it unless appending. As on the
// phone, writes report nothing; a failed open or write shows only through
// checkError().
#include <zuza/storage/OutputStream.h>

#include <cstddef>

namespace zuza::storage {

class File;

class FileOutputStream : public OutputStream {
public:
    explicit FileOutputStream(const File& file, bool append = false);
    // Platform side: writes to a file already open for writing, and closes
    // it; a negative descriptor is a stream whose opening failed.
    explicit FileOutputStream(int openDescriptor);
    ~FileOutputStream() override;
    FileOutputStream(const FileOutputStream&) = delete;
    FileOutputStream& operator=(const FileOutputStream&) = delete;

    void close() override;
    void flush() override;
    void write(const base::ByteArray& buffer, int offset, int length) override;
    void write(int value) override;
    using OutputStream::write;
    // Writes the caller's bytes as they are, with no byte array between.
    void write(const unsigned char* data, size_t length);
    // The open descriptor (-1 once closed or when opening failed).
    int getFD() const { return descriptor; }
    // True once opening or any write failed (it stays true).
    bool checkError() override { return failed; }

private:
    int descriptor = -1;
    bool failed = false;
};

} // namespace zuza::storage
