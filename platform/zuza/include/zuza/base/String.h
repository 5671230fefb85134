#pragma once
// The platform's text: UTF-8 inside, as the phone's own String reads and
// writes it at the library boundary.
#include <string>

namespace zuza::base {

class String {
public:
    String() = default;
    String(const char* utf8);
    String(const std::string& utf8);

    // The UTF-8 text.
    const std::string& string() const { return text; }

    bool isEmpty() const { return text.empty(); }
    // Number of characters (code points), not bytes.
    int length() const;
    bool equals(const String& other) const { return text == other.text; }
    String trim() const;
    // ASCII letters only; other characters pass unchanged.
    String toLowerCase() const;

    static String format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    bool operator==(const String& other) const { return text == other.text; }

private:
    std::string text;
};

} // namespace zuza::base
