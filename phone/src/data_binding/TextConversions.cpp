#include "data_binding/TextConversions.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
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

// Eight characters read as one little-endian word, the first in the lowest
// byte: all of them digits?
bool eightDigits(std::uint64_t word)
{
    static_assert(std::endian::native == std::endian::little);
    // Each byte is 0x30..0x39: its high half is 3, and adding 6 keeps it so.
    constexpr std::uint64_t highHalves = 0xF0F0F0F0F0F0F0F0ULL;
    constexpr std::uint64_t threes = 0x3030303030303030ULL;
    return (word & highHalves) == threes && ((word + 0x0606060606060606ULL) & highHalves) == threes;
}

// Their value, the first character the most significant digit: pairs, then
// fours, then all eight, each step one multiplication.
std::uint64_t valueOfEightDigits(std::uint64_t word)
{
    word -= 0x3030303030303030ULL;
    word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFULL;
    word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFULL;
    return (word * 10000 + (word >> 32)) & 0xFFFFFFFFULL;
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
    // Eight digits at a time while there are eight (timestamps and sizes
    // have a dozen or more), then one at a time.
    while (uncheckedEnd - i >= 8) {
        std::uint64_t word;
        std::memcpy(&word, chars + i, sizeof word);
        if (!eightDigits(word))
            break;
        magnitude = magnitude * 100000000ULL + valueOfEightDigits(word);
        i += 8;
    }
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
