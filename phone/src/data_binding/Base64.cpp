#include "data_binding/Base64.h"

#include <boost/make_shared.hpp>

namespace com_pavex_ruv::data_binding {

const std::string Base64::alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {
int sextetOf(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::string Base64::encode(const std::vector<unsigned char>& bytes, std::size_t start)
{
    std::string text;
    if (start >= bytes.size())
        return text;
    const std::size_t count = bytes.size() - start;
    text.resize((count + 2) / 3 * 4);
    char* out = text.data();
    const char* const digits = alphabet.data();
    const unsigned char* in = bytes.data() + start;
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const unsigned group = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        *out++ = digits[(group >> 18) & 63];
        *out++ = digits[(group >> 12) & 63];
        *out++ = digits[(group >> 6) & 63];
        *out++ = digits[group & 63];
    }
    const std::size_t rest = count - i;
    if (rest > 0) {
        const unsigned group = (in[i] << 16) | (rest == 2 ? in[i + 1] << 8 : 0);
        *out++ = digits[(group >> 18) & 63];
        *out++ = digits[(group >> 12) & 63];
        *out++ = rest == 2 ? digits[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    return text;
}

boost::shared_ptr<std::vector<unsigned char>> Base64::decode(const std::string& text)
{
    auto bytes = boost::make_shared<std::vector<unsigned char>>();
    bytes->reserve(text.size() / 4 * 3 + 2);
    unsigned group = 0;
    int collected = 0;
    for (const char c : text) {
        const int sextet = sextetOf(static_cast<unsigned char>(c));
        if (sextet < 0) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')
                continue;
            break;
        }
        group = (group << 6) | static_cast<unsigned>(sextet);
        if (++collected == 4) {
            bytes->push_back(static_cast<unsigned char>(group >> 16));
            bytes->push_back(static_cast<unsigned char>(group >> 8));
            bytes->push_back(static_cast<unsigned char>(group));
            group = 0;
            collected = 0;
        }
    }
    // A partial group, completed with zero values, gives one byte fewer than
    // it has characters.
    if (collected > 1) {
        group <<= 6 * (4 - collected);
        bytes->push_back(static_cast<unsigned char>(group >> 16));
        if (collected == 3)
            bytes->push_back(static_cast<unsigned char>(group >> 8));
    }
    return bytes;
}

} // namespace com_pavex_ruv::data_binding
