#pragma once
// Digests of byte strings. Algorithm MD5 (15) with output TEXT (0) gives the
// digest as lower-case hexadecimal digits without leading zeros (the digest
// read as one big number), terminated by a zero byte.
#include <cstddef>
#include <memory>
#include <vector>

namespace zuza::security {

class ByteBuffer {
public:
    explicit ByteBuffer(std::vector<unsigned char> bytes) : bytes(std::move(bytes)) {}
    const unsigned char* getBytes() const { return bytes.data(); }
    size_t getLength() const { return bytes.size(); }

private:
    std::vector<unsigned char> bytes;
};

class MessageDigest {
public:
    static constexpr int ALGORITHM_MD5 = 15;
    static constexpr int OUTPUT_TEXT = 0;
    static constexpr int OUTPUT_BINARY = 1;

    explicit MessageDigest(int algorithm) : algorithm(algorithm) {}

    // Null for an unknown algorithm or output type. The caller owns the result.
    ByteBuffer* digestGenerateN(const char* bytes, size_t length, int outputType) const;

private:
    int algorithm;
};

} // namespace zuza::security
