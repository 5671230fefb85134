#pragma once
// Zero-terminated 16-bit (UTF-16) text: the owned path text of the decoder
// side, its conversions to and from UTF-8 and ASCII, and 16-bit counterparts
// of the standard library's text functions.
#include <cstddef>
#include <cstdint>
#include <memory>

using text16_t = char16_t;

// One owned, zero-terminated text; an empty text is a single 0 unit.
class mac_wstring
{
public:
    static constexpr uint32_t to_end = 0xFFFFFFFFu;
    mac_wstring() = default;
    void assign(const text16_t* source, long start, uint32_t count);
    const text16_t* c_str() const { return m_text ? m_text.get() : u""; }

private:
    std::unique_ptr<text16_t[]> m_text;
};

// A path as 16-bit text for the open operations; the flag is always 0.
class string_to_tchar
{
public:
    explicit string_to_tchar(const text16_t* text);
    explicit string_to_tchar(const char* utf8);
    const text16_t* c_str() const { return m_text.c_str(); }
    operator const text16_t*() const { return m_text.c_str(); }
    uint8_t flag() const { return 0; }

private:
    mac_wstring m_text;
};

// New zero-filled, zero-terminated buffers that the caller releases with delete[].
char* text16_to_utf8(const text16_t* text);
char* text16_to_ascii(const text16_t* text);
text16_t* utf8_to_text16(const char* text);
text16_t* ascii_to_text16(const char* text);

constexpr unsigned code_page_utf8 = 65001;
size_t multibyte_to_text16(unsigned code_page, unsigned flags, const char* source, long length, text16_t* destination,
                           size_t capacity);
size_t text16_to_multibyte(unsigned code_page, unsigned flags, const text16_t* source, long length, char* destination,
                           size_t capacity);

text16_t* text16_copy(text16_t* destination, const text16_t* source);
text16_t* text16_copy(text16_t* destination, size_t ignored, const text16_t* source);
size_t text16_length(const text16_t* text);
text16_t* text16_copy_n(text16_t* destination, const text16_t* source, size_t n);
int text16_compare(const text16_t* a, const text16_t* b);
const text16_t* text16_find(const text16_t* haystack, const text16_t* needle);
text16_t* text16_append(text16_t* destination, const text16_t* source);
const text16_t* text16_find_unit(const text16_t* text, text16_t unit);
// Like strtok; its position is kept per thread.
text16_t* text16_tokenize(text16_t* text, const text16_t* separators);
int text16_to_int(const text16_t* text);
double text16_to_double(const text16_t* text);
int64_t text16_to_int64(const text16_t* text);
int64_t ascii_to_int64(const char* text);
text16_t* int_to_text16(int value, text16_t* destination, int radix);
char* int_to_ascii(int value, char* destination, int radix);
text16_t* int64_to_text16(int64_t value, text16_t* destination);
char* int64_to_ascii(int64_t value, char* destination);
