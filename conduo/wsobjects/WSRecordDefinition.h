#pragma once
// The source-file half of a record class (see WSRecord.h): included by the
// class's .cpp, after the headers of the classes its rows nest.
//
//     WS_DEFINE_RECORD(WSBundle, "Bundle", WSShape::Record, WSBUNDLE_FIELDS)
//
// A class that departs from the mechanics in one field builds its table
// itself and changes that row:
//
//     WS_DEFINE_RECORD_MEMBERS(WSBrowserBookmark)
//     const WSClassInfo& WSBrowserBookmark::staticClassInfo()
//     {
//         static const WSClassInfo info = [] {
//             std::vector<WSFieldInfo> fields = WS_FIELD_TABLE(WSBROWSERBOOKMARK_FIELDS);
//             fields[kfavicon].writeEscape = &stringByEscapingForXMLEntities;
//             return WSClassInfo(QStringLiteral("BrowserBookmark"), WSShape::Record, std::move(fields),
//                                &wsCreate<WSBrowserBookmark>);
//         }();
//         return info;
//     }
#include "WSClassInfo.h"
#include "WSObject.h"
#include "WSXMLElement.h"

template <class T>
WSObjectPtr wsCreate()
{
    return std::make_shared<T>();
}

#define WS_FIELD_DESCRIPTOR(Tag, property, setter, element) WSFieldInfo::make<Tag>(k##property, element, #property),

// The rows as field descriptors; use inside a member function of the class.
#define WS_FIELD_TABLE(FIELDS) std::vector<WSFieldInfo>{FIELDS(WS_FIELD_DESCRIPTOR)}

#define WS_DEFINE_RECORD_MEMBERS(Class)                                                                    \
    Class::Class() : WSObject(staticClassInfo()) {}                                                        \
    std::shared_ptr<Class> Class::initFromXML(const WSXMLElement& element, OBLError* error)               \
    {                                                                                                      \
        return std::static_pointer_cast<Class>(WSObject::readFromXML(staticClassInfo(), element, error));  \
    }                                                                                                      \
    Class* wsDerivedPointer(WSObject* object, Class*) { return static_cast<Class*>(object); }              \
    WSObject* wsBasePointer(Class* object) { return object; }

#define WS_DEFINE_RECORD(Class, typeName, shape, FIELDS)                                                   \
    WS_DEFINE_RECORD_MEMBERS(Class)                                                                        \
    const WSClassInfo& Class::staticClassInfo()                                                            \
    {                                                                                                      \
        static const WSClassInfo info(QStringLiteral(typeName), shape, WS_FIELD_TABLE(FIELDS), &wsCreate<Class>); \
        return info;                                                                                       \
    }
