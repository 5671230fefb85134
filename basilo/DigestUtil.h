#pragma once
// Hexadecimal digests of texts in lower case. Both digest the text's UTF-8
// bytes up to the first zero byte (a U+0000 in the text ends the input).
class QString;

class DigestUtil
{
public:
    DigestUtil() = delete;

    // 40 lower-case hexadecimal digits of the SHA-1.
    static QString sha1(const QString& text);
    // 32 lower-case hexadecimal digits of the MD5.
    static QString md5(const QString& text);
};
