#pragma once
// Base64 of RFC 4648: alphabet A-Z a-z 0-9 + /, padding "=", no line breaks.
//
// Decoding is lenient as the stored texts of this system need: it refuses only
// a missing text and a length that is not a multiple of 4 (std::nullopt);
// every trailing "=" is stripped, and a character outside the alphabet
// ("=" inside the text included) counts as the value 0.
#include <QByteArray>
#include <QString>

#include <optional>

class Base64
{
public:
    Base64() = delete;

    // Exactly 4 * ceil(length / 3) characters.
    static QString encode(const unsigned char* bytes, qsizetype length);
    static QString encode(const QByteArray& data);

    // characters == nullptr is a missing text.
    static std::optional<QByteArray> decode(const char* characters, qsizetype length);
    // A null QString is a missing text; a text with any non-ASCII character
    // gives std::nullopt.
    static std::optional<QByteArray> decode(const QString& text);
};
