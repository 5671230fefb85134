#pragma once
// The value of an attribute, a simple child or an element's own text.
#include <boost/shared_ptr.hpp>
#include <boost/variant/get.hpp>
#include <boost/variant/variant.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

// Marks the absence of a value; the default alternative of WsValue.
struct wso_null_type {
    bool operator==(const wso_null_type&) const { return true; }
};

typedef std::vector<unsigned char> ByteVector;
typedef boost::shared_ptr<ByteVector> ByteVectorPtr;

// Alternatives in a fixed order; only signed char, int, long long,
// std::string, bool and bytes have an XML text form (see MetaXmlValueHolder).
typedef boost::variant<wso_null_type, signed char, unsigned char, short, unsigned short, int,
                       unsigned int, long long, unsigned long long, std::string, bool, ByteVectorPtr>
    WsValue;

} // namespace com_pavex_ruv::data_binding
