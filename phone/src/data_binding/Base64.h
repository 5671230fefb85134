#pragma once
// Base64 (standard alphabet, "=" padding, no line breaks): the text form of
// byte members of web-service objects.
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class Base64 {
public:
    // The text of the bytes from start to the end; empty when start is not
    // below the size.
    static std::string encode(const std::vector<unsigned char>& bytes, std::size_t start);

    // Never fails and never returns null: white space is skipped (encoders
    // wrap long texts such as pictures into lines, which must not cut the
    // bytes short); decoding stops at the end, at the first "=" or at the
    // first other character outside the alphabet, and what was decoded up to
    // there is the result. A final group of n characters gives n - 1 bytes.
    static boost::shared_ptr<std::vector<unsigned char>> decode(const std::string& text);

private:
    static const std::string alphabet;
};

} // namespace com_pavex_ruv::data_binding
