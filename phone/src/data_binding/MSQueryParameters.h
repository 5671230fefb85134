#pragma once
// A query of the media store's file table, as the desktop composes it.
#include "data_binding/WebServiceObjectBase.h"
#include "data_binding/MSQueryStringType.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class MSQueryParameters : public WebServiceObjectBase {
public:
    explicit MSQueryParameters(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~MSQueryParameters() override;

    void setColumns(const std::vector<boost::shared_ptr<MSQueryStringType>>& items);
    void getColumns(std::vector<boost::shared_ptr<MSQueryStringType>>& items) const;
    bool getSelection(std::string& out) const { return getTyped(member("selection"), out); }
    void setSelection(const std::string& value) { setValue(member("selection"), WsValue(value)); }
    void setSelectionArgs(const std::vector<boost::shared_ptr<MSQueryStringType>>& items);
    void getSelectionArgs(std::vector<boost::shared_ptr<MSQueryStringType>>& items) const;
    bool getOrderBy(std::string& out) const { return getTyped(member("orderBy"), out); }
    void setOrderBy(const std::string& value) { setValue(member("orderBy"), WsValue(value)); }
    bool getOffset(int& out) const { return getTyped(member("offset"), out); }
    void setOffset(const int& value) { setValue(member("offset"), WsValue(value)); }
    bool getLimit(int& out) const { return getTyped(member("limit"), out); }
    void setLimit(const int& value) { setValue(member("limit"), WsValue(value)); }

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
