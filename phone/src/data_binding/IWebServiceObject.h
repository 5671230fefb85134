#pragma once
#include "data_binding/AbsoluteXmlName.h"
#include "data_binding/RecordAllocation.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class IXmlValueHolder;
class IWebServiceObject;

typedef boost::shared_ptr<IWebServiceObject> WebServiceObjectPtr;
typedef std::vector<WebServiceObjectPtr> WebServiceObjectList;
typedef boost::shared_ptr<WebServiceObjectList> WebServiceObjectListPtr;

// Makes a new object carrying the given element name. An empty function
// means "no factory".
typedef boost::function<WebServiceObjectPtr(const AbsoluteXmlName&)> WebServiceObjectFactory;

// Every web-service object as the serializer and the parser see it: declared
// members, their values as XML text, and factories for complex children and
// collection items. Neither knows any concrete record type.
//
// Holders returned as plain pointers are owned by the object.
class IWebServiceObject {
public:
    virtual ~IWebServiceObject() = default;

    virtual const std::string& getName() const = 0;
    virtual const std::string& getNameSpace() const = 0;
    virtual const std::string& getRootName() const = 0;

    virtual bool isPredefinedAttribute(const std::string& attributeName) const = 0;
    virtual bool isPredefinedSimpleChild(const AbsoluteXmlName& name) const = 0;
    // The simple child declared after the one read last, when it has these
    // texts (the namespace as the shared text of names): the parser's guess,
    // since bodies list a record's members in the order it declares them.
    // Null when it does not; isPredefinedSimpleChild then answers.
    virtual const AbsoluteXmlName* nextSimpleChildNamed(const std::string& /*nameSpace*/,
                                                        const std::string& /*localName*/) const
    {
        return nullptr;
    }
    virtual bool isPredefinedComplexChild(const AbsoluteXmlName& name) const = 0;
    virtual bool isPredefinedCollectionOfChildren(const AbsoluteXmlName& name) const = 0;
    virtual void getNamesOfAllPredefinedChildren(std::vector<AbsoluteXmlName>& names) const = 0;
    virtual void getNamesOfAttributes(std::vector<std::string>& names) const = 0;

    virtual IXmlValueHolder* getAttributeValue(const std::string& attributeName) const = 0;
    virtual IXmlValueHolder* getChildValue(const AbsoluteXmlName& name) const = 0;
    virtual WebServiceObjectPtr getChildObject(const AbsoluteXmlName& name) const = 0;
    virtual WebServiceObjectListPtr getChildren(const AbsoluteXmlName& name) const = 0;

    virtual bool setAttributeValue(const std::string& attributeName, const std::string& text) = 0;
    virtual bool setChildValue(const AbsoluteXmlName& name, const std::string& text) = 0;
    virtual bool setChildObject(const AbsoluteXmlName& name, const WebServiceObjectPtr& child) = 0;
    virtual bool setChildren(const AbsoluteXmlName& name, const WebServiceObjectList& items) = 0;
    virtual void setXmlValue(const std::string& text) = 0;
    virtual IXmlValueHolder* getXmlValue() const = 0;

    virtual WebServiceObjectFactory getComplexChildFactory(const AbsoluteXmlName& name) const = 0;
    virtual WebServiceObjectFactory getCollectionChildFactory(const AbsoluteXmlName& name) const = 0;
    virtual const AbsoluteXmlName* getPredefinedChildNameInCollection(const AbsoluteXmlName& name) const = 0;

    virtual void changeXmlName(const AbsoluteXmlName& name) = 0;
};

// The factory of a record type T (a constructor taking an AbsoluteXmlName).
template <class T>
WebServiceObjectFactory makeFactory()
{
    // The object, its count and its slots in one allocation: a body makes
    // thousands.
    return [](const AbsoluteXmlName& name) -> WebServiceObjectPtr {
        static std::atomic<std::size_t> typeRoom{0};
        return makeRecord<T>(typeRoom, name);
    };
}

} // namespace com_pavex_ruv::data_binding
