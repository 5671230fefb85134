#pragma once
// The source-file half of a record class (see WSRecord.h): included by the
// class's .cpp, after the headers of the classes its rows nest.
//
//     WS_DEFINE_RECORD(WSBundle, "Bundle", WSShape::Record, WSBUNDLE_FIELDS)
//
// A class whose callers set some presence bits by value keeps those bits
// (see wsKeepBits); its header lists them beside the fields, each row
// B(property, mask, value):
//
//     #define WSCALLLOGRECORD_BITS(B)
//         B(CachedNumberType, 1, 0x4)
//         B(Date,             1, 0x10)
//
//     WS_DEFINE_RECORD_WITH_BITS(WSCallLogRecord, "CallLogRecord", WSShape::Record,
//                                WSCALLLOGRECORD_FIELDS, WSCALLLOGRECORD_BITS)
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

#define WS_KEPT_BIT(property, mask, value) WSKeptBit{k##property, mask, value},

// The rows with their kept bits; use inside a member function of the class.
#define WS_FIELD_TABLE_WITH_BITS(FIELDS, BITS) wsKeepBits(WS_FIELD_TABLE(FIELDS), {BITS(WS_KEPT_BIT)})

#define WS_DEFINE_RECORD_WITH_BITS(Class, typeName, shape, FIELDS, BITS)                                   \
    WS_DEFINE_RECORD_MEMBERS(Class)                                                                        \
    const WSClassInfo& Class::staticClassInfo()                                                            \
    {                                                                                                      \
        static const WSClassInfo info(QStringLiteral(typeName), shape, WS_FIELD_TABLE_WITH_BITS(FIELDS, BITS), \
                                      &wsCreate<Class>);                                                   \
        return info;                                                                                       \
    }

#define WS_DEFINE_RECORD(Class, typeName, shape, FIELDS)                                                   \
    WS_DEFINE_RECORD_MEMBERS(Class)                                                                        \
    const WSClassInfo& Class::staticClassInfo()                                                            \
    {                                                                                                      \
        static const WSClassInfo info(QStringLiteral(typeName), shape, WS_FIELD_TABLE(FIELDS), &wsCreate<Class>); \
        return info;                                                                                       \
    }
