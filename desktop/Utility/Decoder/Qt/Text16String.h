#pragma once
// The 16-bit text routines that go through the platform's string object.
#include "text16.h"

#include <QString>

// New zero-filled buffers that the caller releases with delete[].
text16_t* string_to_text16(const QString& text);
char* string_to_ascii(const QString& text);
QString text16_to_string(const text16_t* text);
// Case-insensitive comparisons: -1, 0 or 1.
int text16_compare_nocase(const text16_t* a, const text16_t* b);
int text16_compare_nocase_n(const text16_t* a, const text16_t* b, size_t n);
