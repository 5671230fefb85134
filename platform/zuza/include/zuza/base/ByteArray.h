#pragma once
// The platform's byte array: a fixed length, made zero-filled.
#include <cstddef>
#include <vector>

namespace zuza::base {

class ByteArray {
public:
    explicit ByteArray(size_t length = 0) : bytes(length) {}

    size_t size() const { return bytes.size(); }
    unsigned char* array() { return bytes.data(); }
    const unsigned char* array() const { return bytes.data(); }

private:
    std::vector<unsigned char> bytes;
};

} // namespace zuza::base
