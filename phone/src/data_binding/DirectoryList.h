#pragma once
// A folder's entries: names with a flag for folders.
#include "data_binding/WebServiceObjectBase.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class DirectoryList : public WebServiceObjectBase {
public:
    // One entry: its name is the element's text.
    class Entry : public WebServiceObjectBase {
    public:
        explicit Entry(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
        ~Entry() override;

        bool getIsDirectory(bool& out) const { return getTyped("isDirectory", out); }
        void setIsDirectory(const bool& value) { setValue("isDirectory", WsValue(value)); }
        bool getText(std::string& out) const;
        void setText(const std::string& value) { setInternalXmlValue(WsValue(value)); }
    };

    explicit DirectoryList(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~DirectoryList() override;

    void setFiles(const std::vector<boost::shared_ptr<Entry>>& items);

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
