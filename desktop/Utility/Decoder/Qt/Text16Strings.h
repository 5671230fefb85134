#pragma once
// The decoder side's 16-bit texts to and from the application's strings.
#include <QString>

#include <string>

std::u16string string_to_text16(const QString& text);
QString text16_to_string(const char16_t* text);
