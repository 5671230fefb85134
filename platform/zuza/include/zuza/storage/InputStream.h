#pragma once
// Byte source of the platform's storage layer.
#include <cstdint>

namespace zuza::base {
class ByteArray;
}

namespace zuza::storage {

class InputStream {
public:
    // The flag is the platform's own; it changes nothing here.
    explicit InputStream(bool flag = true) : flag(flag) {}
    virtual ~InputStream() = default;

    virtual int available() { return 0; }
    virtual void close() {}
    virtual void mark(int) {}
    virtual bool markSupported() { return false; }
    // One byte as 0..255, or -1 at the end.
    virtual int read() = 0;
    virtual int read(base::ByteArray& buffer);
    // Bytes read into buffer[offset..], or -1 at the end.
    virtual int read(base::ByteArray& buffer, int offset, int length);
    virtual void reset() {}
    virtual int64_t skip(int64_t) { return 0; }

protected:
    bool flag;
};

} // namespace zuza::storage
