#pragma once
// The XML text of each value type a member can have: std::string (escaped),
// bool, int, long long, signed char (decimal) and bytes (Base64).
#include "data_binding/WsValue.h"

#include <cstddef>
#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

// Writes the value's text at position (the buffer is cut there first) and
// returns the number of bytes written.
template <class T>
std::size_t writeXmlValue(const T& value, std::vector<unsigned char>& buffer, std::size_t position);

// Converts the text; false (value untouched) when it is not a valid value.
template <class T>
bool readXmlValue(const std::string& text, T& value);

template <> std::size_t writeXmlValue<std::string>(const std::string&, std::vector<unsigned char>&, std::size_t);
template <> std::size_t writeXmlValue<bool>(const bool&, std::vector<unsigned char>&, std::size_t);
template <> std::size_t writeXmlValue<int>(const int&, std::vector<unsigned char>&, std::size_t);
template <> std::size_t writeXmlValue<long long>(const long long&, std::vector<unsigned char>&, std::size_t);
template <> std::size_t writeXmlValue<signed char>(const signed char&, std::vector<unsigned char>&, std::size_t);
template <> std::size_t writeXmlValue<ByteVectorPtr>(const ByteVectorPtr&, std::vector<unsigned char>&, std::size_t);

template <> bool readXmlValue<std::string>(const std::string&, std::string&);
template <> bool readXmlValue<bool>(const std::string&, bool&);
template <> bool readXmlValue<int>(const std::string&, int&);
template <> bool readXmlValue<long long>(const std::string&, long long&);
template <> bool readXmlValue<signed char>(const std::string&, signed char&);
template <> bool readXmlValue<ByteVectorPtr>(const std::string&, ByteVectorPtr&);

} // namespace com_pavex_ruv::data_binding
