#include "Text16String.h"

#include <cstring>

text16_t* string_to_text16(const QString& text)
{
    const qsizetype n = text.size();
    auto* out = new text16_t[size_t(n) + 1];
    std::memset(out, 0, (size_t(n) + 1) * sizeof(text16_t));
    std::memcpy(out, text.utf16(), size_t(n) * sizeof(text16_t));
    return out;
}

char* string_to_ascii(const QString& text)
{
    const QByteArray ascii = text.toLatin1();
    auto* out = new char[size_t(ascii.size()) + 1];
    std::memset(out, 0, size_t(ascii.size()) + 1);
    for (qsizetype i = 0; i < ascii.size(); ++i)
        out[i] = static_cast<unsigned char>(ascii[i]) < 0x80 ? ascii[i] : '?';
    return out;
}

QString text16_to_string(const text16_t* text)
{
    return text ? QString::fromUtf16(text, qsizetype(text16_length(text))) : QString();
}

namespace {
int text16_compare_sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }
} // namespace

int text16_compare_nocase(const text16_t* a, const text16_t* b)
{
    if (!a || !b)
        return -1;
    return text16_compare_sign(QString::compare(text16_to_string(a), text16_to_string(b), Qt::CaseInsensitive));
}

int text16_compare_nocase_n(const text16_t* a, const text16_t* b, size_t n)
{
    if (!a || !b)
        return -1;
    const size_t length = std::min(n, text16_length(a));
    const QString prefix = QString::fromUtf16(a, qsizetype(length));
    return text16_compare_sign(QString::compare(prefix, text16_to_string(b), Qt::CaseInsensitive));
}
