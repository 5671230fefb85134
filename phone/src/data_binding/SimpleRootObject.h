#pragma once
#include "data_binding/WebServiceObjectBase.h"

namespace com_pavex_ruv::data_binding {

// A web-service object whose element carries one value as its own text and
// has no attributes or children (a count, a flag, an id in a list). It has no
// type name of its own, so it is never written with a type attribute.
// T is std::string, bool, long long, int or signed char.
template <class T>
class SimpleRootObject : public WebServiceObjectBase {
public:
    SimpleRootObject(); // named AbsoluteXmlName::Null
    explicit SimpleRootObject(const AbsoluteXmlName& name);
    ~SimpleRootObject() override;

    void setValue(const T& newValue);
    // False (out untouched) while no value of type T was set.
    bool getValue(T& out) const;

private:
    WsValue value;
};

extern template class SimpleRootObject<std::string>;
extern template class SimpleRootObject<bool>;
extern template class SimpleRootObject<long long>;
extern template class SimpleRootObject<int>;
extern template class SimpleRootObject<signed char>;

} // namespace com_pavex_ruv::data_binding
