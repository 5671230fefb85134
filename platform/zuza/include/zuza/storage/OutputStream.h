#pragma once
// Byte sink of the platform's storage layer.
namespace zuza::base {
class ByteArray;
}

namespace zuza::storage {

class OutputStream {
public:
    explicit OutputStream(bool flag = true) : flag(flag) {}
    virtual ~OutputStream() = default;

    virtual void close() {}
    virtual void flush() {}
    virtual void write(const base::ByteArray& buffer);
    virtual void write(const base::ByteArray& buffer, int offset, int length);
    // The low 8 bits of value.
    virtual void write(int value) = 0;
    virtual bool checkError() { return false; }

protected:
    bool flag;
};

} // namespace zuza::storage
