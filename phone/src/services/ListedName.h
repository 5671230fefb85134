#pragma once
// How the file service writes a file name that XML cannot carry, and reads
// it back. A name is bytes; most are UTF-8 text and are listed as they are.
// The bytes that an XML document cannot hold (a control byte other than
// tab, line feed and carriage return, a byte that is no part of a well-formed
// UTF-8 character, the characters U+FFFE and U+FFFF) are each written as the
// noncharacter U+FDD0 followed by the byte in two upper-case hexadecimal
// digits; so is every byte of a U+FDD0 of the name itself, so the form reads
// back one way only. A noncharacter is never part of interchanged text: a
// name that was listed as it is keeps exactly its text.
//
// Every path the file service is given is read through `toBytes`: a name
// taken from a listing and sent back names the same file.
#include <string>

namespace com_pavex_ruv {

class ListedName {
public:
    // The name (or path) as a listing gives it; most are given back as
    // they came, so a name handed over is moved, not copied.
    static std::string fromBytes(std::string bytes);
    // The bytes of a name (or path) given in that form; text without the
    // escape is left as it is.
    static std::string toBytes(const std::string& text);
};

} // namespace com_pavex_ruv
