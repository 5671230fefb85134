#include "data_binding/BrowserBookmark.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

BrowserBookmark::BrowserBookmark() : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "BrowserBookmark"))
{
    declareChildren();
}

BrowserBookmark::BrowserBookmark(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "BrowserBookmark"));
    declareChildren();
}

BrowserBookmark::~BrowserBookmark() = default;

void BrowserBookmark::declareChildren()
{
    setRootName("BrowserBookmark");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<long long>("_ID"),
        RecordMember::field<long long>("createdDate"),
        RecordMember::field<long long>("lastVisitedDate"),
        RecordMember::field<ByteVectorPtr>("favicon"),
        RecordMember::field<std::string>("title"),
        RecordMember::field<std::string>("url"),
        RecordMember::field<int>("visits"),
    };
    declareMembers(members);
}

} // namespace com_pavex_ruv::data_binding
