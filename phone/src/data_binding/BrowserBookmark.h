#pragma once
// One bookmark of the phone's browser as the bookmarks service exchanges it.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class BrowserBookmark : public WebServiceObjectBase {
public:
    BrowserBookmark();
    explicit BrowserBookmark(const AbsoluteXmlName& name);
    ~BrowserBookmark() override;

    bool getID(long long& out) const { return getTyped(member("_ID"), out); }
    void setID(const long long& value) { setValue(member("_ID"), WsValue(value)); }
    bool getCreatedDate(long long& out) const { return getTyped(member("createdDate"), out); }
    void setCreatedDate(const long long& value) { setValue(member("createdDate"), WsValue(value)); }
    bool getLastVisitedDate(long long& out) const { return getTyped(member("lastVisitedDate"), out); }
    void setLastVisitedDate(const long long& value) { setValue(member("lastVisitedDate"), WsValue(value)); }
    bool getFavicon(ByteVectorPtr& out) const { return getTyped(member("favicon"), out); }
    void setFavicon(const ByteVectorPtr& value) { setValue(member("favicon"), WsValue(value)); }
    bool getTitle(std::string& out) const { return getTyped(member("title"), out); }
    void setTitle(const std::string& value) { setValue(member("title"), WsValue(value)); }
    bool getUrl(std::string& out) const { return getTyped(member("url"), out); }
    void setUrl(const std::string& value) { setValue(member("url"), WsValue(value)); }
    bool getVisits(int& out) const { return getTyped(member("visits"), out); }
    void setVisits(const int& value) { setValue(member("visits"), WsValue(value)); }

protected:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }

private:
    void declareChildren();
};

} // namespace com_pavex_ruv::data_binding
