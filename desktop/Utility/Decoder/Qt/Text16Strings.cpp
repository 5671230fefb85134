#include "Text16Strings.h"

std::u16string string_to_text16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

QString text16_to_string(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}
