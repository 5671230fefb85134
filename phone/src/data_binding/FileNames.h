#pragma once
// The names of a folder's entries.
#include "data_binding/WebServiceObjectBase.h"
#include "data_binding/SimpleRootObject.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class FileNames : public WebServiceObjectBase {
public:
    explicit FileNames(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~FileNames() override;

    void setFiles(const std::vector<boost::shared_ptr<SimpleRootObject<std::string>>>& items);

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
