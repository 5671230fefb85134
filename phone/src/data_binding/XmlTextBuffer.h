#pragma once
// Appending to the byte buffer that XML is written into. Written text that is
// a string value passes through the escape table: the five special bytes
// become entities, a carriage return the reference "&#13;" (a reader would
// turn it into a line feed), bytes below 0x20 other than tab and line feed
// are dropped (XML 1.0 cannot carry them), every other byte is kept;
// writeEscapedTextAt also writes U+FFFD for each byte that is not part of a
// well-formed UTF-8 character that XML allows.
#include <cstddef>
#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

void appendBytesToBuffer(const unsigned char* bytes, std::size_t length, std::vector<unsigned char>& buffer);
void appendStringToBuffer(const std::string& text, std::vector<unsigned char>& buffer);
void appendEscapedXmlChar(char byte, std::vector<unsigned char>& buffer);
// An attribute value's tabs and line feeds from position on become
// references: a reader turns them into blanks as they stand.
void referWhiteSpaceFrom(std::vector<unsigned char>& buffer, std::size_t position);

// Both cut the buffer to position first (when it lies inside) and return the
// number of bytes now after position.
std::size_t writeTextAt(std::vector<unsigned char>& buffer, std::size_t position, const std::string& text);
std::size_t writeEscapedTextAt(std::vector<unsigned char>& buffer, std::size_t position, const std::string& text);

} // namespace com_pavex_ruv::data_binding
