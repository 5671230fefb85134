#include "data_binding/BrowserBookmarkZelto.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

BrowserBookmarkZelto::BrowserBookmarkZelto() : BrowserBookmark(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "BrowserBookmarkZelto"))
{
    declareChildren();
}

BrowserBookmarkZelto::BrowserBookmarkZelto(const AbsoluteXmlName& name) : BrowserBookmark(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "BrowserBookmarkZelto"));
    declareChildren();
}

BrowserBookmarkZelto::~BrowserBookmarkZelto() = default;

void BrowserBookmarkZelto::declareChildren()
{
    setRootName("BrowserBookmarkZelto");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<bool>("folder"),
        RecordMember::field<long long>("parent"),
        RecordMember::field<long long>("modifiedDate"),
        RecordMember::field<bool>("dirty"),
        RecordMember::field<int>("version"),
        RecordMember::field<std::string>("sync1"),
        RecordMember::field<std::string>("sync2"),
        RecordMember::field<std::string>("sync3"),
        RecordMember::field<std::string>("sync4"),
        RecordMember::field<std::string>("sync5"),
    };
    declareMembers(members);
}

} // namespace com_pavex_ruv::data_binding
