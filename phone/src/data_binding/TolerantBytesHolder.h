#pragma once
#include "data_binding/MetaXmlValueHolder.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace com_pavex_ruv::data_binding {

// A bytes member whose Base64 text may come broken into lines: encoders wrap
// long pictures at 76 characters, and the plain decoder stops at the first
// line break, which would silently cut the bytes short.
template <class Owner>
class TolerantBytesHolder : public MetaXmlValueHolder<ByteVectorPtr, Owner> {
public:
    using MetaXmlValueHolder<ByteVectorPtr, Owner>::MetaXmlValueHolder;

    bool readValue(const std::string& text) override
    {
        std::string compact;
        compact.reserve(text.size());
        std::copy_if(text.begin(), text.end(), std::back_inserter(compact),
                     [](unsigned char c) { return !std::isspace(c); });
        return MetaXmlValueHolder<ByteVectorPtr, Owner>::readValue(compact);
    }
};

} // namespace com_pavex_ruv::data_binding
