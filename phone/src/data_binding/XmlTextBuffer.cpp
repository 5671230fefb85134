#include "data_binding/XmlTextBuffer.h"

#include "data_binding/XmlCommonDefines.h"

#include <array>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace com_pavex_ruv::data_binding {

namespace {
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Whether some byte of the word is zero; exact.
constexpr bool hasZeroByte(std::uint64_t word)
{
    return ((word - kEveryByte) & ~word & kHighBits) != 0;
}

// Whether some byte of the word is below 0x20, past ASCII, or one of the
// five characters XML escapes: those bytes take the byte-wise road.
constexpr bool mayNeedEscape(std::uint64_t word)
{
    if ((word & kHighBits) != 0 || ((word - kEveryByte * 0x20) & ~word & kHighBits) != 0)
        return true;
    return hasZeroByte(word ^ (kEveryByte * '"')) || hasZeroByte(word ^ (kEveryByte * '&'))
           || hasZeroByte(word ^ (kEveryByte * '\'')) || hasZeroByte(word ^ (kEveryByte * '<'))
           || hasZeroByte(word ^ (kEveryByte * '>'));
}

// 0: kept as is; 1: dropped; 2: written as an entity or a character
// reference.
unsigned char escapeClass(unsigned char byte)
{
    if (byte < 0x20) {
        // A reader turns a carriage return as it stands into a line feed:
        // only a reference carries it.
        if (byte == 0x0D)
            return 2;
        return (byte == 0x09 || byte == 0x0A) ? 0 : 1;
    }
    switch (byte) {
    case '"':
    case '&':
    case '\'':
    case '<':
    case '>':
        return 2;
    default:
        return 0;
    }
}

// The length of the well-formed UTF-8 sequence of an XML character that
// starts at text[i], or 0 when the bytes there are not one (a stray or
// truncated sequence, an overlong form, a surrogate, U+FFFE, U+FFFF or
// beyond U+10FFFF).
std::size_t xmlCharacterLength(const unsigned char* text, std::size_t i, std::size_t size)
{
    const unsigned char lead = text[i];
    std::size_t length;
    unsigned long value;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (size - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((text[i + k] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (text[i + k] & 0x3F);
    }
    const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ||
        value == 0xFFFE || value == 0xFFFF)
        return 0;
    return length;
}

// The first byte from `i` on that is a control byte, past ASCII or one of
// the five that XML escapes; `size` when there is none. `classes`: the
// escape class of every ASCII byte.
std::size_t firstToLookAt(const unsigned char* bytes, std::size_t i, std::size_t size, const unsigned char* classes)
{
#ifdef __SSE2__
    // Sixteen bytes at a time: a text of a record's member is some tens of
    // bytes, which eight-byte words still took a few instructions a byte.
    const __m128i below = _mm_set1_epi8(0x20); // compared signed: bytes past ASCII count as below
    const __m128i quot = _mm_set1_epi8('"');
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i apos = _mm_set1_epi8('\'');
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    auto marks = [&](__m128i block) {
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, quot), _mm_cmpeq_epi8(block, amp)),
                         _mm_or_si128(_mm_cmpeq_epi8(block, apos),
                                      _mm_or_si128(_mm_cmpeq_epi8(block, lt), _mm_cmpeq_epi8(block, gt))));
        return unsigned(_mm_movemask_epi8(_mm_or_si128(special, _mm_cmplt_epi8(block, below))));
    };
    for (; i + 16 <= size; i += 16) {
        if (const unsigned found = marks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i))))
            return i + std::size_t(__builtin_ctz(found));
    }
    if (i == size)
        return size;
    if (size < 16) {
        // Shorter than a block (a level, a number): byte by byte costs less
        // than padding a copy.
        while (i < size && bytes[i] < 0x80 && classes[bytes[i]] == 0)
            ++i;
        return i;
    }
    // The last block ends at the text's end and overlaps bytes already
    // looked at: their marks are dropped.
    const std::size_t from = size - 16;
    const unsigned found = marks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from))) & (~0u << (i - from));
    return found ? from + std::size_t(__builtin_ctz(found)) : size;
#else
    // Eight bytes at a time while none of them can need a look of its own;
    // the byte loop then finds the first that does.
    while (i + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if (mayNeedEscape(word))
            break;
        i += 8;
    }
    while (i < size && bytes[i] < 0x80 && classes[bytes[i]] == 0)
        ++i;
    return i;
#endif
}

void cutAt(std::vector<unsigned char>& buffer, std::size_t position)
{
    if (position < buffer.size())
        buffer.resize(position);
}
} // namespace

void appendBytesToBuffer(const unsigned char* bytes, std::size_t length, std::vector<unsigned char>& buffer)
{
    buffer.insert(buffer.end(), bytes, bytes + length);
}

void appendStringToBuffer(const std::string& text, std::vector<unsigned char>& buffer)
{
    // As bytes: from a string's own iterators the copy goes char by char
    // into the unsigned chars (the types differ), not in one move.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    buffer.insert(buffer.end(), bytes, bytes + text.size());
}

void appendEscapedXmlChar(char byte, std::vector<unsigned char>& buffer)
{
    const auto value = static_cast<unsigned char>(byte);
    switch (escapeClass(value)) {
    case 0:
        buffer.push_back(value);
        return;
    case 1:
        return;
    default:
        break;
    }
    switch (value) {
    case '"':
        appendStringToBuffer(XmlCommonDefines::quot, buffer);
        break;
    case '\'':
        appendStringToBuffer(XmlCommonDefines::apos, buffer);
        break;
    case '<':
        appendStringToBuffer(XmlCommonDefines::lt, buffer);
        break;
    case '>':
        appendStringToBuffer(XmlCommonDefines::gt, buffer);
        break;
    case '\r':
        appendStringToBuffer("&#13;", buffer);
        break;
    default:
        appendStringToBuffer(XmlCommonDefines::amp, buffer);
        break;
    }
}

void referWhiteSpaceFrom(std::vector<unsigned char>& buffer, std::size_t position)
{
    std::size_t first = position;
    while (first < buffer.size() && buffer[first] != '\t' && buffer[first] != '\n')
        ++first;
    if (first == buffer.size())
        return;
    std::vector<unsigned char> rest(buffer.begin() + std::ptrdiff_t(first), buffer.end());
    buffer.resize(first);
    for (const unsigned char byte : rest) {
        if (byte == '\t')
            appendStringToBuffer("&#9;", buffer);
        else if (byte == '\n')
            appendStringToBuffer("&#10;", buffer);
        else
            buffer.push_back(byte);
    }
}

std::size_t writeTextAt(std::vector<unsigned char>& buffer, std::size_t position, const std::string& text)
{
    cutAt(buffer, position);
    appendStringToBuffer(text, buffer);
    return text.size();
}

std::size_t writeEscapedTextAt(std::vector<unsigned char>& buffer, std::size_t position, const std::string& text)
{
    cutAt(buffer, position);
    const std::size_t start = buffer.size();
    // Runs of bytes that need no escape are copied in one go. A byte that
    // does not belong to a well-formed UTF-8 character (a Latin-1 file name,
    // say) would make the whole document unreadable; it is written as
    // U+FFFD instead.
    static const unsigned char replacement[] = {0xEF, 0xBF, 0xBD};
    // The escape class of every byte below 0x80, looked up rather than
    // worked out byte by byte.
    static const auto classes = [] {
        std::array<unsigned char, 0x80> table{};
        for (unsigned byte = 0; byte < table.size(); ++byte)
            table[byte] = escapeClass(static_cast<unsigned char>(byte));
        return table;
    }();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < size) {
        // Skips the bytes that need no look of their own (all but control
        // bytes, bytes past ASCII and the five that XML escapes).
        i = firstToLookAt(bytes, i, size, classes.data());
        if (i == size)
            break;
        if (bytes[i] >= 0x80) {
            const std::size_t length = xmlCharacterLength(bytes, i, size);
            if (length > 0) {
                i += length;
                continue;
            }
            appendBytesToBuffer(bytes + runStart, i - runStart, buffer);
            appendBytesToBuffer(replacement, sizeof replacement, buffer);
        } else if (escapeClass(bytes[i]) == 0) {
            ++i;
            continue;
        } else {
            appendBytesToBuffer(bytes + runStart, i - runStart, buffer);
            appendEscapedXmlChar(text[i], buffer);
        }
        runStart = ++i;
    }
    appendBytesToBuffer(bytes + runStart, size - runStart, buffer);
    return buffer.size() - start;
}

} // namespace com_pavex_ruv::data_binding
