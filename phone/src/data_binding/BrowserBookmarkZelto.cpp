#include "data_binding/BrowserBookmarkZelto.h"

#include "data_binding/MetaXmlValueHolder.h"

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
    initialize(member("folder"), std::make_unique<MetaXmlValueHolder<bool, BrowserBookmarkZelto>>(this, &BrowserBookmarkZelto::getFolder, &BrowserBookmarkZelto::setFolder));
    initialize(member("parent"), std::make_unique<MetaXmlValueHolder<long long, BrowserBookmarkZelto>>(this, &BrowserBookmarkZelto::getParent, &BrowserBookmarkZelto::setParent));
    initialize(member("modifiedDate"), std::make_unique<MetaXmlValueHolder<long long, BrowserBookmarkZelto>>(this, &BrowserBookmarkZelto::getModifiedDate, &BrowserBookmarkZelto::setModifiedDate));
    initialize(member("dirty"), std::make_unique<MetaXmlValueHolder<bool, BrowserBookmarkZelto>>(this, &BrowserBookmarkZelto::getDirty, &BrowserBookmarkZelto::setDirty));
    initialize(member("version"), std::make_unique<MetaXmlValueHolder<int, BrowserBookmarkZelto>>(this, &BrowserBookmarkZelto::getVersion, &BrowserBookmarkZelto::setVersion));
    initialize(member("sync1"), std::make_unique<MetaXmlValueHolder<std::string, BrowserBookmarkZelto>>(this, &BrowserBookmarkZelto::getSync1, &BrowserBookmarkZelto::setSync1));
    initialize(member("sync2"), std::make_unique<MetaXmlValueHolder<std::string, BrowserBookmarkZelto>>(this, &BrowserBookmarkZelto::getSync2, &BrowserBookmarkZelto::setSync2));
    initialize(member("sync3"), std::make_unique<MetaXmlValueHolder<std::string, BrowserBookmarkZelto>>(this, &BrowserBookmarkZelto::getSync3, &BrowserBookmarkZelto::setSync3));
    initialize(member("sync4"), std::make_unique<MetaXmlValueHolder<std::string, BrowserBookmarkZelto>>(this, &BrowserBookmarkZelto::getSync4, &BrowserBookmarkZelto::setSync4));
    initialize(member("sync5"), std::make_unique<MetaXmlValueHolder<std::string, BrowserBookmarkZelto>>(this, &BrowserBookmarkZelto::getSync5, &BrowserBookmarkZelto::setSync5));
}

} // namespace com_pavex_ruv::data_binding
