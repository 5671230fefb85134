#include "Digest.h"

#include <openssl/evp.h>

namespace basilo_digest {

QByteArray digest(Algorithm algorithm, const char* data, qsizetype size)
{
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const EVP_MD* type = algorithm == Algorithm::MD5 ? EVP_md5() : EVP_sha1();
    if (EVP_Digest(data, size_t(size), bytes, &length, type, nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
}

} // namespace basilo_digest
