#include "data_binding/MSQueryParameters.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

MSQueryParameters::MSQueryParameters(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "MSQueryParameters"));
    setRootName("MSQueryParameters");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::children("columns", "", makeFactory<MSQueryStringType>()),
        RecordMember::field<std::string>("selection"),
        RecordMember::children("selectionArgs", "", makeFactory<MSQueryStringType>()),
        RecordMember::field<std::string>("orderBy"),
        RecordMember::field<int>("offset"),
        RecordMember::field<int>("limit"),
    };
    declareMembers(members);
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
