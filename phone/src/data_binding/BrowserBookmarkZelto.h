#pragma once
// One bookmark (or folder) of the phone maker's browser: a BrowserBookmark
// with the folder tree, change marks and five sync slots.
#include "data_binding/BrowserBookmark.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class BrowserBookmarkZelto : public BrowserBookmark {
public:
    BrowserBookmarkZelto();
    explicit BrowserBookmarkZelto(const AbsoluteXmlName& name);
    ~BrowserBookmarkZelto() override;

    bool getFolder(bool& out) const { return getTyped(member("folder"), out); }
    void setFolder(const bool& value) { setValue(member("folder"), WsValue(value)); }
    bool getParent(long long& out) const { return getTyped(member("parent"), out); }
    void setParent(const long long& value) { setValue(member("parent"), WsValue(value)); }
    bool getModifiedDate(long long& out) const { return getTyped(member("modifiedDate"), out); }
    void setModifiedDate(const long long& value) { setValue(member("modifiedDate"), WsValue(value)); }
    bool getDirty(bool& out) const { return getTyped(member("dirty"), out); }
    void setDirty(const bool& value) { setValue(member("dirty"), WsValue(value)); }
    bool getVersion(int& out) const { return getTyped(member("version"), out); }
    void setVersion(const int& value) { setValue(member("version"), WsValue(value)); }
    bool getSync1(std::string& out) const { return getTyped(member("sync1"), out); }
    void setSync1(const std::string& value) { setValue(member("sync1"), WsValue(value)); }
    bool getSync2(std::string& out) const { return getTyped(member("sync2"), out); }
    void setSync2(const std::string& value) { setValue(member("sync2"), WsValue(value)); }
    bool getSync3(std::string& out) const { return getTyped(member("sync3"), out); }
    void setSync3(const std::string& value) { setValue(member("sync3"), WsValue(value)); }
    bool getSync4(std::string& out) const { return getTyped(member("sync4"), out); }
    void setSync4(const std::string& value) { setValue(member("sync4"), WsValue(value)); }
    bool getSync5(std::string& out) const { return getTyped(member("sync5"), out); }
    void setSync5(const std::string& value) { setValue(member("sync5"), WsValue(value)); }

protected:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }

private:
    void declareChildren();
};

} // namespace com_pavex_ruv::data_binding
