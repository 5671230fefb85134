#include "data_binding/TextConversions.h"

#include <charconv>
#include <limits>

namespace com_pavex_ruv {

namespace {

template <class Integer>
std::string toDecimal(Integer value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

bool isScanfSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What "%d" and its kin accept, with a range check in place of overflow.
bool parseDecimal(const std::string& text, long long minimum, long long maximum, long long& value)
{
    std::size_t i = 0;
    while (i < text.size() && isScanfSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t firstDigit = i;
    // The magnitude is gathered unsigned, so that the smallest value, whose
    // magnitude exceeds the largest, still fits while it is being built.
    const unsigned long long limit =
        negative ? static_cast<unsigned long long>(-(minimum + 1)) + 1 : static_cast<unsigned long long>(maximum);
    // Eighteen digits cannot overflow 64 bits: their range is checked once,
    // at the end. Longer texts (leading zeros, or too large) go on digit by
    // digit with a check each.
    constexpr std::size_t uncheckedDigits = 18;
    const char* const chars = text.data();
    const std::size_t size = text.size();
    const std::size_t uncheckedEnd = size - i > uncheckedDigits ? i + uncheckedDigits : size;
    unsigned long long magnitude = 0;
    for (; i < uncheckedEnd; ++i) {
        const unsigned digit = static_cast<unsigned>(chars[i] - '0');
        if (digit > 9)
            break;
        magnitude = magnitude * 10 + digit;
    }
    if (i == firstDigit)
        return false;
    if (magnitude > limit)
        return false;
    if (i == uncheckedEnd && i < size) {
        // magnitude * 10 + digit > limit, with the division done once.
        const unsigned long long limitTens = limit / 10;
        const unsigned limitUnits = static_cast<unsigned>(limit % 10);
        for (; i < size; ++i) {
            const unsigned digit = static_cast<unsigned>(chars[i] - '0');
            if (digit > 9)
                break;
            if (magnitude > limitTens || (magnitude == limitTens && digit > limitUnits))
                return false;
            magnitude = magnitude * 10 + digit;
        }
    }
    value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
    return true;
}

template <class Integer>
bool parseInteger(const std::string& text, Integer& value)
{
    long long parsed = 0;
    if (!parseDecimal(text, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max(), parsed))
        return false;
    value = static_cast<Integer>(parsed);
    return true;
}

} // namespace

std::string boolToString(bool value)
{
    return value ? "true" : "false";
}

std::string intToString(int value)
{
    return toDecimal(value);
}

std::string uintToString(unsigned int value)
{
    return toDecimal(value);
}

std::string longLongToString(const long long& value)
{
    return toDecimal(value);
}

bool parseInt(const std::string& text, int& value)
{
    return parseInteger(text, value);
}

bool parseLongLong(const std::string& text, long long& value)
{
    return parseInteger(text, value);
}

bool parseSignedChar(const std::string& text, signed char& value)
{
    return parseInteger(text, value);
}

void toLowerCopy(const std::string& text, std::string& lowered)
{
    lowered = text;
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

bool parseBool(const std::string& text, bool& value)
{
    // "false" in any case, or "0"; compared in place, as every member read
    // from a body passes here.
    static const char falseText[] = "false";
    bool isFalse = text == "0";
    if (!isFalse && text.size() == sizeof falseText - 1) {
        isFalse = true;
        for (std::size_t at = 0; at < text.size() && isFalse; ++at) {
            const char c = text[at];
            isFalse = (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) == falseText[at];
        }
    }
    value = !isFalse;
    return true;
}

} // namespace com_pavex_ruv
