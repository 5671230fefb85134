#include "DigestUtil.h"

#include "Digest.h"

#include <QString>

#include <cstring>

namespace {

QString lowerHexDigest(basilo_digest::Algorithm algorithm, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const char* data = bytes.constData();
    return QString::fromLatin1(basilo_digest::digest(algorithm, data, qsizetype(std::strlen(data))).toHex());
}

} // namespace

QString DigestUtil::sha1(const QString& text)
{
    return lowerHexDigest(basilo_digest::Algorithm::SHA1, text);
}

QString DigestUtil::md5(const QString& text)
{
    return lowerHexDigest(basilo_digest::Algorithm::MD5, text);
}
