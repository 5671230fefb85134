#include "zuza/security/MessageDigest.h"

#include <openssl/evp.h>

namespace zuza::security {

ByteBuffer* MessageDigest::digestGenerateN(const char* bytes, size_t length, int outputType) const
{
    if (algorithm != ALGORITHM_MD5 || (outputType != OUTPUT_TEXT && outputType != OUTPUT_BINARY))
        return nullptr;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(bytes, length, digest, &size, EVP_md5(), nullptr))
        return nullptr;
    if (outputType == OUTPUT_BINARY)
        return new ByteBuffer(std::vector<unsigned char>(digest, digest + size));
    static const char kDigits[] = "0123456789abcdef";
    std::vector<unsigned char> text;
    for (unsigned int i = 0; i < size; ++i) {
        for (const int nibble : {digest[i] >> 4, digest[i] & 0x0f}) {
            if (text.empty() && nibble == 0)
                continue;
            text.push_back(static_cast<unsigned char>(kDigits[nibble]));
        }
    }
    if (text.empty())
        text.push_back('0');
    text.push_back(0);
    return new ByteBuffer(std::move(text));
}

} // namespace zuza::security
