#include "data_binding/MSQueryParameters.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

MSQueryParameters::MSQueryParameters(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MSQueryParameters"));
    setRootName("MSQueryParameters");
    setXmlValueHolder(_EmptyXmlValue);
    initializeChildren(member("columns"), AbsoluteXmlName::Null, makeFactory<MSQueryStringType>());
    initialize(member("selection"), std::make_unique<MetaXmlValueHolder<std::string, MSQueryParameters>>(this, &MSQueryParameters::getSelection, &MSQueryParameters::setSelection));
    initializeChildren(member("selectionArgs"), AbsoluteXmlName::Null, makeFactory<MSQueryStringType>());
    initialize(member("orderBy"), std::make_unique<MetaXmlValueHolder<std::string, MSQueryParameters>>(this, &MSQueryParameters::getOrderBy, &MSQueryParameters::setOrderBy));
    initialize(member("offset"), std::make_unique<MetaXmlValueHolder<int, MSQueryParameters>>(this, &MSQueryParameters::getOffset, &MSQueryParameters::setOffset));
    initialize(member("limit"), std::make_unique<MetaXmlValueHolder<int, MSQueryParameters>>(this, &MSQueryParameters::getLimit, &MSQueryParameters::setLimit));
}

MSQueryParameters::~MSQueryParameters() = default;

void MSQueryParameters::setColumns(const std::vector<boost::shared_ptr<MSQueryStringType>>& items)
{
    setValue(member("columns"), WebServiceObjectList(items.begin(), items.end()));
}

void MSQueryParameters::getColumns(std::vector<boost::shared_ptr<MSQueryStringType>>& items) const
{
    const WebServiceObjectListPtr stored = getCollectionChildValue(member("columns"));
    items.clear();
    if (!stored)
        return;
    for (const WebServiceObjectPtr& item : *stored)
        items.push_back(boost::static_pointer_cast<MSQueryStringType>(item));
}

void MSQueryParameters::setSelectionArgs(const std::vector<boost::shared_ptr<MSQueryStringType>>& items)
{
    setValue(member("selectionArgs"), WebServiceObjectList(items.begin(), items.end()));
}

void MSQueryParameters::getSelectionArgs(std::vector<boost::shared_ptr<MSQueryStringType>>& items) const
{
    const WebServiceObjectListPtr stored = getCollectionChildValue(member("selectionArgs"));
    items.clear();
    if (!stored)
        return;
    for (const WebServiceObjectPtr& item : *stored)
        items.push_back(boost::static_pointer_cast<MSQueryStringType>(item));
}

} // namespace com_pavex_ruv::data_binding
