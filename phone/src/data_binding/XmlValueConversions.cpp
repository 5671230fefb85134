#include "data_binding/XmlValueConversions.h"

#include "data_binding/Base64.h"
#include "data_binding/TextConversions.h"
#include "data_binding/XmlTextBuffer.h"

#include <charconv>

namespace com_pavex_ruv::data_binding {

namespace {

// A number's decimal text straight into the buffer (cut at position first),
// as the text conversions write it, without a string on the way: a listing
// writes several numbers per record.
template <class Integer>
std::size_t writeDecimalAt(Integer value, std::vector<unsigned char>& buffer, std::size_t position)
{
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error; // 24 characters hold every 64-bit value
    if (position < buffer.size())
        buffer.resize(position);
    buffer.insert(buffer.end(), digits, end);
    return std::size_t(end - digits);
}

} // namespace

template <>
std::size_t writeXmlValue<std::string>(const std::string& value, std::vector<unsigned char>& buffer,
                                       std::size_t position)
{
    return writeEscapedTextAt(buffer, position, value);
}

template <>
std::size_t writeXmlValue<bool>(const bool& value, std::vector<unsigned char>& buffer, std::size_t position)
{
    return writeTextAt(buffer, position, boolToString(value));
}

template <>
std::size_t writeXmlValue<int>(const int& value, std::vector<unsigned char>& buffer, std::size_t position)
{
    return writeDecimalAt(value, buffer, position);
}

template <>
std::size_t writeXmlValue<long long>(const long long& value, std::vector<unsigned char>& buffer,
                                     std::size_t position)
{
    return writeDecimalAt(value, buffer, position);
}

template <>
std::size_t writeXmlValue<signed char>(const signed char& value, std::vector<unsigned char>& buffer,
                                       std::size_t position)
{
    return writeDecimalAt(int(value), buffer, position);
}

template <>
std::size_t writeXmlValue<ByteVectorPtr>(const ByteVectorPtr& value, std::vector<unsigned char>& buffer,
                                         std::size_t position)
{
    // A null vector counts as no bytes: an empty element.
    return writeTextAt(buffer, position, value ? Base64::encode(*value, 0) : std::string());
}

template <>
bool readXmlValue<std::string>(const std::string& text, std::string& value)
{
    value = text;
    return true;
}

template <>
bool readXmlValue<bool>(const std::string& text, bool& value)
{
    return parseBool(text, value);
}

template <>
bool readXmlValue<int>(const std::string& text, int& value)
{
    return parseInt(text, value);
}

template <>
bool readXmlValue<long long>(const std::string& text, long long& value)
{
    return parseLongLong(text, value);
}

template <>
bool readXmlValue<signed char>(const std::string& text, signed char& value)
{
    return parseSignedChar(text, value);
}

template <>
bool readXmlValue<ByteVectorPtr>(const std::string& text, ByteVectorPtr& value)
{
    value = Base64::decode(text);
    return value != nullptr;
}

} // namespace com_pavex_ruv::data_binding
