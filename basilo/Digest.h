#pragma once
// Digest bytes of a byte range through OpenSSL, shared by the digest texts.
#include <QByteArray>

namespace basilo_digest {

enum class Algorithm { MD5, SHA1 };

QByteArray digest(Algorithm algorithm, const char* data, qsizetype size);

} // namespace basilo_digest
