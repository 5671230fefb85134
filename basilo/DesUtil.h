#pragma once
// Single DES of short texts: CBC mode, PKCS#7 padding. The key is the first
// 8 bytes of the key text's UTF-8 form, filled up with zero bytes when the
// text is shorter. The initialisation vector is fixed and shared by every
// side that enciphers or deciphers these texts:
//   12 34 56 78 90 AB CD EF
// Results are limited to 1024 bytes, so encryption takes texts of up to
// 1023 UTF-8 bytes. Every failure gives std::nullopt.
#include <QByteArray>
#include <QString>

#include <optional>

class DesUtil
{
public:
    DesUtil() = delete;

    // All of the text's UTF-8 bytes, enciphered.
    static std::optional<QByteArray> encrypt(const QString& text, const QString& key);
    // The reverse; std::nullopt also when the deciphered bytes are not UTF-8.
    static std::optional<QString> decrypt(const QByteArray& data, const QString& key);
};
