#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

// Binds one XML text (an attribute, a simple child, an element's own text) to
// one value of a web-service object.
class IXmlValueHolder {
public:
    virtual ~IXmlValueHolder() = default;

    // Writes the value's text at position (cutting the buffer there first) and
    // returns the number of bytes written; 0 means there is no text.
    virtual std::size_t writeValue(std::vector<unsigned char>& buffer, std::size_t position) = 0;

    // Converts the text and stores the value; false (value untouched) when
    // the text is not a valid value.
    virtual bool readValue(const std::string& text) = 0;
};

} // namespace com_pavex_ruv::data_binding
