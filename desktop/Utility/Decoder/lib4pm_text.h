#pragma once
// Text conversion between UTF-8 and UTF-16 for the MP4 library. Invalid
// input never throws: conversion stops at the first invalid character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lib4pm {

// One character; the byte or unit count, 0 for NUL or an invalid sequence.
size_t utf8_decode_char(const char* text, size_t available, uint32_t& code_point);
size_t utf8_encode_char(uint32_t code_point, char* out); // out holds 6 bytes
size_t utf16_decode_char(const char16_t* text, size_t available, uint32_t& code_point);
size_t utf16_encode_char(uint32_t code_point, char16_t* out); // out holds 2 units

// Into a buffer of the given capacity, always NUL-terminated; returns the
// bytes or units written without the terminator. The length functions give
// the exact capacity needed (the terminator included).
size_t convert_utf16_to_utf8(char* out, size_t capacity, const char16_t* text, size_t length);
size_t estimate_utf16_to_utf8(const char16_t* text, size_t length);
size_t convert_utf8_to_utf16(char16_t* out, size_t capacity, const char* text, size_t length);
size_t estimate_utf8_to_utf16(const char* text, size_t length);

std::string text16_to_utf8_string(std::u16string_view text);
std::u16string utf8_to_text16_string(std::string_view text);

// UTF-8 utilities of the decoder interface's string functions.
size_t utf8_char_len(const char* text);                    // 0 when invalid
uint32_t utf8_decode_nul(const char* text);                // one character of a NUL-terminated text
size_t utf8_bytes_of_chars(const char* text, size_t chars); // bytes of the first n characters
size_t utf8_chars_in_bytes(const char* text, size_t bytes); // characters in the first n bytes
bool utf8_is_valid(const char* text, size_t bytes);
bool is_ascii(const char* text, size_t bytes);
// Copies into n bytes without splitting a character; always NUL-terminated.
void utf8_copy_n(char* out, size_t n, const char* text);

} // namespace lib4pm
