#pragma once
// A made-up server event that a client asks the phone to post.
#include "data_binding/WebServiceObjectBase.h"

#include <string>

namespace com_pavex_ruv::data_binding {

class DummyEvent : public WebServiceObjectBase {
public:
    explicit DummyEvent(const AbsoluteXmlName& name = AbsoluteXmlName::Null);

    bool getEventType(std::string& out) const { return getTyped(member("EventType"), out); }
    void setEventType(const std::string& value) { setValue(member("EventType"), WsValue(value)); }
    bool getEventBody(std::string& out) const { return getTyped(member("EventBody"), out); }
    void setEventBody(const std::string& value) { setValue(member("EventBody"), WsValue(value)); }

private:
    void initMembers();
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
