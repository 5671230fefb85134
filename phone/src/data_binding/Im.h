#pragma once
// One instant-messaging handle of a contact: one platform contact data row.
#include "data_binding/Entity.h"

namespace com_pavex_ruv::data_binding::contacts {

class Im : public Entity {
public:
    explicit Im(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~Im() override;

    bool getData(std::string& out) const { return getTyped(member("sData"), out); }
    void setData(const std::string& value) { setValue(member("sData"), WsValue(value)); }
    bool getType(int& out) const { return getTyped(member("iType"), out); }
    void setType(const int& value) { setValue(member("iType"), WsValue(value)); }
    bool getLabel(std::string& out) const { return getTyped(member("sLabel"), out); }
    void setLabel(const std::string& value) { setValue(member("sLabel"), WsValue(value)); }
    bool getProtocol(int& out) const { return getTyped(member("iProtocol"), out); }
    void setProtocol(const int& value) { setValue(member("iProtocol"), WsValue(value)); }
    bool getCustomProtocol(std::string& out) const { return getTyped(member("sCustomProtocol"), out); }
    void setCustomProtocol(const std::string& value) { setValue(member("sCustomProtocol"), WsValue(value)); }
};

} // namespace com_pavex_ruv::data_binding::contacts
