#include "data_binding/WebServiceObjectBase.h"

#include "RuvLog.h"

#include <boost/make_shared.hpp>

namespace com_pavex_ruv::data_binding {

const boost::shared_ptr<IXmlValueHolder> WebServiceObjectBase::_EmptyXmlValue =
    boost::make_shared<WebServiceObjectBase::EmptyXmlValueHolder>();

namespace {
template <class Map>
typename Map::mapped_type const* findIn(const Map& map, const std::string& key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
} // namespace

WebServiceObjectBase::WebServiceObjectBase(const AbsoluteXmlName& name) : name(name) {}

WebServiceObjectBase::~WebServiceObjectBase() = default;

void WebServiceObjectBase::changeXmlName(const AbsoluteXmlName& newName)
{
    name = newName;
}

// ---- declarations

void WebServiceObjectBase::initialize(const std::string& attributeName, std::unique_ptr<IXmlValueHolder> holder)
{
    if (!attributeHolders.emplace(attributeName, HolderPtr(std::move(holder))).second)
        RUV_LOG(4, "The attribute %s has been registered", attributeName.c_str());
}

void WebServiceObjectBase::initialize(const AbsoluteXmlName& childName, std::unique_ptr<IXmlValueHolder> holder)
{
    if (childHolders.emplace(childName.getKey(), HolderPtr(std::move(holder))).second)
        childOrder.push_back(childName);
    else
        RUV_LOG(4, "The element %s has been registered", childName.getKey().c_str());
}

void WebServiceObjectBase::initializeComplexChild(const AbsoluteXmlName& childName,
                                                  const WebServiceObjectFactory& factory)
{
    if (complexFactories.emplace(childName.getKey(), factory).second)
        childOrder.push_back(childName);
    else
        RUV_LOG(4, "The creator-function for the complex element %s has been registered",
                childName.getKey().c_str());
}

void WebServiceObjectBase::initializeChildren(const AbsoluteXmlName& childName, const AbsoluteXmlName& itemName,
                                              const WebServiceObjectFactory& itemFactory)
{
    if (collectionInfos.emplace(childName.getKey(), CollectionMetaInfo{itemName, itemFactory}).second)
        childOrder.push_back(childName);
    else
        RUV_LOG(4, "The creator-function for the collection element %s has been registered",
                childName.getKey().c_str());
}

bool WebServiceObjectBase::isPredefinedAttribute(const std::string& attributeName) const
{
    return attributeHolders.count(attributeName) != 0;
}

bool WebServiceObjectBase::isPredefinedSimpleChild(const AbsoluteXmlName& childName) const
{
    return childHolders.count(childName.getKey()) != 0;
}

bool WebServiceObjectBase::isPredefinedComplexChild(const AbsoluteXmlName& childName) const
{
    return complexFactories.count(childName.getKey()) != 0;
}

bool WebServiceObjectBase::isPredefinedCollectionOfChildren(const AbsoluteXmlName& childName) const
{
    return collectionInfos.count(childName.getKey()) != 0;
}

void WebServiceObjectBase::getNamesOfAllPredefinedChildren(std::vector<AbsoluteXmlName>& names) const
{
    names.insert(names.end(), childOrder.begin(), childOrder.end());
}

WebServiceObjectFactory WebServiceObjectBase::getComplexChildFactory(const AbsoluteXmlName& childName) const
{
    if (const auto* factory = findIn(complexFactories, childName.getKey()))
        return *factory;
    RUV_LOG(4, "No creator-function for the complex element %s has been registered", childName.getKey().c_str());
    return WebServiceObjectFactory();
}

WebServiceObjectFactory WebServiceObjectBase::getCollectionChildFactory(const AbsoluteXmlName& childName) const
{
    if (const auto* info = findIn(collectionInfos, childName.getKey()))
        return info->itemFactory;
    RUV_LOG(4, "No creator-function for the collection element %s has been registered",
            childName.getKey().c_str());
    return WebServiceObjectFactory();
}

const AbsoluteXmlName* WebServiceObjectBase::getPredefinedChildNameInCollection(const AbsoluteXmlName& childName) const
{
    if (const auto* info = findIn(collectionInfos, childName.getKey()))
        return &info->itemName;
    RUV_LOG(4, "No creator-function for the collection element %s has been registered",
            childName.getKey().c_str());
    return nullptr;
}

// ---- empty marks

void WebServiceObjectBase::markEmpty(const AbsoluteXmlName& childName)
{
    childValues.erase(childName.getKey());
    emptyChildren.insert(childName.getKey());
}

void WebServiceObjectBase::markAllSimpleChildrenEmpty()
{
    for (const auto& entry : childHolders) {
        if (!childValues.count(entry.first))
            emptyChildren.insert(entry.first);
    }
}

// ---- typed values

void WebServiceObjectBase::setValue(const std::string& attributeName, const WsValue& value)
{
    attributeValues[attributeName] = value;
}

void WebServiceObjectBase::setValue(const AbsoluteXmlName& childName, const WsValue& value)
{
    childValues[childName.getKey()] = value;
    if (!emptyChildren.empty())
        emptyChildren.erase(childName.getKey());
}

void WebServiceObjectBase::setValue(const AbsoluteXmlName& childName, const WebServiceObjectPtr& child)
{
    if (child)
        child->changeXmlName(childName);
    complexChildren[childName.getKey()] = child;
}

void WebServiceObjectBase::setValue(const AbsoluteXmlName& childName, const WebServiceObjectList& items)
{
    const auto* info = findIn(collectionInfos, childName.getKey());
    if (!info)
        return;
    auto copy = boost::make_shared<WebServiceObjectList>(items);
    if (!info->itemName.isEmpty()) {
        // The serializer skips null entries; renaming them is skipped alike.
        for (const auto& item : *copy) {
            if (item)
                item->changeXmlName(info->itemName);
        }
    }
    collectionChildren[childName.getKey()] = copy;
}

const WsValue* WebServiceObjectBase::getValue(const std::string& attributeName) const
{
    return findIn(attributeValues, attributeName);
}

const WsValue* WebServiceObjectBase::getValue(const AbsoluteXmlName& childName) const
{
    return findIn(childValues, childName.getKey());
}

WebServiceObjectPtr WebServiceObjectBase::getComplexChildValue(const AbsoluteXmlName& childName) const
{
    const auto* child = findIn(complexChildren, childName.getKey());
    return child ? *child : WebServiceObjectPtr();
}

WebServiceObjectListPtr WebServiceObjectBase::getCollectionChildValue(const AbsoluteXmlName& childName) const
{
    const auto* items = findIn(collectionChildren, childName.getKey());
    return items ? *items : WebServiceObjectListPtr();
}

const WsValue* WebServiceObjectBase::getInternalXmlValue() const
{
    return internalValue.which() == 0 ? nullptr : &internalValue;
}

// ---- XML side

IXmlValueHolder* WebServiceObjectBase::getAttributeValue(const std::string& attributeName) const
{
    if (!attributeValues.count(attributeName))
        return nullptr;
    const auto* holder = findIn(attributeHolders, attributeName);
    return holder ? holder->get() : nullptr;
}

IXmlValueHolder* WebServiceObjectBase::getChildValue(const AbsoluteXmlName& childName) const
{
    const std::string& key = childName.getKey();
    if (!childValues.count(key)) {
        if (emptyChildren.count(key))
            return _EmptyXmlValue.get();
        return nullptr;
    }
    const auto* holder = findIn(childHolders, key);
    if (!holder) {
        RUV_LOG(4, "getChildValue: the IXmlValueHolder of %s cannot be located.", key.c_str());
        return nullptr;
    }
    return holder->get();
}

void WebServiceObjectBase::getNamesOfAttributes(std::vector<std::string>& names) const
{
    for (const auto& entry : attributeValues)
        names.push_back(entry.first);
}

WebServiceObjectPtr WebServiceObjectBase::getChildObject(const AbsoluteXmlName& childName) const
{
    return getComplexChildValue(childName);
}

WebServiceObjectListPtr WebServiceObjectBase::getChildren(const AbsoluteXmlName& childName) const
{
    return getCollectionChildValue(childName);
}

bool WebServiceObjectBase::setAttributeValue(const std::string& attributeName, const std::string& text)
{
    const auto* holder = findIn(attributeHolders, attributeName);
    return holder && (*holder)->readValue(text);
}

bool WebServiceObjectBase::setChildValue(const AbsoluteXmlName& childName, const std::string& text)
{
    const auto* holder = findIn(childHolders, childName.getKey());
    return holder && (*holder)->readValue(text);
}

bool WebServiceObjectBase::setChildObject(const AbsoluteXmlName& childName, const WebServiceObjectPtr& child)
{
    setValue(childName, child);
    return true;
}

bool WebServiceObjectBase::setChildren(const AbsoluteXmlName& childName, const WebServiceObjectList& items)
{
    setValue(childName, items);
    return true;
}

void WebServiceObjectBase::setXmlValue(const std::string& text)
{
    if (contentHolder)
        contentHolder->readValue(text);
}

} // namespace com_pavex_ruv::data_binding
