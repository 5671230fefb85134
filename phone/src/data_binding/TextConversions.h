#pragma once
// Text forms of the simple values of web-service objects and parameters.
//
// Reading follows scanf's leniency (leading white space, an optional sign,
// decimal digits, anything after the number ignored) but checks the range:
// a number that does not fit the type is a failed conversion, not a wrapped
// or clamped value. On failure the output is left as it was.
#include <string>

namespace com_pavex_ruv {

std::string boolToString(bool value);
std::string intToString(int value);
std::string uintToString(unsigned int value);
std::string longLongToString(const long long& value);

bool parseInt(const std::string& text, int& value);
bool parseLongLong(const std::string& text, long long& value);
bool parseSignedChar(const std::string& text, signed char& value);

// Every ASCII capital lowered; other bytes unchanged.
void toLowerCopy(const std::string& text, std::string& lowered);

// False for "false" in any letter case and for "0", true for every other text
// (the empty text too). Never fails.
bool parseBool(const std::string& text, bool& value);

} // namespace com_pavex_ruv
