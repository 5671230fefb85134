#pragma once
// A list of 64-bit numbers ("Values" holding "long" items): the call-log
// row ids in both directions. A list never set is not written at all; an
// empty one is written as an empty "Values".
#include "data_binding/SimpleRootObject.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace com_pavex_ruv::data_binding {

class LongArray : public WebServiceObjectBase {
public:
    typedef std::vector<boost::shared_ptr<SimpleRootObject<long long>>> Values;

    LongArray();
    explicit LongArray(const AbsoluteXmlName& name);
    ~LongArray() override;

    // The items in document order; cleared when the list was never set.
    void getValues(Values& out) const;
    // The items are shared, not copied, and renamed "long".
    void setValues(const Values& values);

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
    void declareChildren();
};

} // namespace com_pavex_ruv::data_binding
