#include "data_binding/SimpleRootObject.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <boost/make_shared.hpp>

namespace com_pavex_ruv::data_binding {

template <class T>
SimpleRootObject<T>::SimpleRootObject() : SimpleRootObject(AbsoluteXmlName::Null)
{
}

template <class T>
SimpleRootObject<T>::SimpleRootObject(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    setXmlValueHolder(boost::make_shared<MetaXmlValueHolder<T, SimpleRootObject<T>>>(
        this, &SimpleRootObject<T>::getValue, &SimpleRootObject<T>::setValue));
}

template <class T>
SimpleRootObject<T>::~SimpleRootObject() = default;

template <class T>
void SimpleRootObject<T>::setValue(const T& newValue)
{
    // In place while it holds a T already (an item read again).
    if (T* kept = boost::get<T>(&value)) {
        *kept = newValue;
        return;
    }
    WsValue replacement(newValue);
    value.swap(replacement);
}

template <class T>
bool SimpleRootObject<T>::getValue(T& out) const
{
    const T* typed = boost::get<T>(&value);
    if (!typed)
        return false;
    out = *typed;
    return true;
}

template class SimpleRootObject<std::string>;
template class SimpleRootObject<bool>;
template class SimpleRootObject<long long>;
template class SimpleRootObject<int>;
template class SimpleRootObject<signed char>;

} // namespace com_pavex_ruv::data_binding
