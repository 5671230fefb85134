#include "data_binding/BrowserBookmark.h"

#include "data_binding/MetaXmlValueHolder.h"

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
    initialize(member("_ID"), std::make_unique<MetaXmlValueHolder<long long, BrowserBookmark>>(this, &BrowserBookmark::getID, &BrowserBookmark::setID));
    initialize(member("createdDate"), std::make_unique<MetaXmlValueHolder<long long, BrowserBookmark>>(this, &BrowserBookmark::getCreatedDate, &BrowserBookmark::setCreatedDate));
    initialize(member("lastVisitedDate"), std::make_unique<MetaXmlValueHolder<long long, BrowserBookmark>>(this, &BrowserBookmark::getLastVisitedDate, &BrowserBookmark::setLastVisitedDate));
    initialize(member("favicon"), std::make_unique<MetaXmlValueHolder<ByteVectorPtr, BrowserBookmark>>(this, &BrowserBookmark::getFavicon, &BrowserBookmark::setFavicon));
    initialize(member("title"), std::make_unique<MetaXmlValueHolder<std::string, BrowserBookmark>>(this, &BrowserBookmark::getTitle, &BrowserBookmark::setTitle));
    initialize(member("url"), std::make_unique<MetaXmlValueHolder<std::string, BrowserBookmark>>(this, &BrowserBookmark::getUrl, &BrowserBookmark::setUrl));
    initialize(member("visits"), std::make_unique<MetaXmlValueHolder<int, BrowserBookmark>>(this, &BrowserBookmark::getVisits, &BrowserBookmark::setVisits));
}

} // namespace com_pavex_ruv::data_binding
