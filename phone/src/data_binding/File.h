#pragma once
// A file of the file service: its name, attributes, folder and entries.
#include "data_binding/WebServiceObjectBase.h"
#include "data_binding/FileAttributes.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class File : public WebServiceObjectBase {
public:
    explicit File(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~File() override;

    bool getFileName(std::string& out) const { return getTyped("name", out); }
    void setFileName(const std::string& value) { setValue("name", WsValue(value)); }
    void setAttributes(const boost::shared_ptr<FileAttributes>& child) { setValue(member("attributes"), WebServiceObjectPtr(child)); }
    void setParent(const boost::shared_ptr<File>& child) { setValue(member("parent"), WebServiceObjectPtr(child)); }
    void setFiles(const std::vector<boost::shared_ptr<File>>& items);

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
