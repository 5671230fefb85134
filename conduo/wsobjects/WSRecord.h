#pragma once
// Declaring a web-service record class: the class is its field table.
//
// The header lists the fields once, in table order, as an X-macro whose rows
// (each line but the last ending in a backslash) read
//     F(kind, property, setter, "element")
// where kind is one of WSText, WSInt, WSLongLong, WSFloat, WSBool,
// WSObj<WSNested>, and for a list wrapper's one field WSTextList, WSIntList,
// WSLongLongList or WSObjList<WSItem> (whose element is the item element
// name); a text type's one row has the element "". A row's place in the list
// is its field number k and so its presence bit (bit k % 32 of bitmap_<k/32+1>),
// unless the class keeps bits that its callers set by value
// (WS_DEFINE_RECORD_WITH_BITS, WSRecordDefinition.h).
//
//     WS_DECLARE_CLASS(WSPSAccountInformation)
//
//     #define WSPSACCOUNTINFORMATION_FIELDS(F)
//         F(WSText, accountname, setAccountname, "accountname")
//         F(WSText, accounttype, setAccounttype, "accounttype")
//
//     class WSPSAccountInformation : public WSObject
//     {
//         WS_RECORD(WSPSAccountInformation, WSPSACCOUNTINFORMATION_FIELDS)
//     public:
//         WS_BITMAP(1)
//     };
//
// Nested and item classes are declared with WS_DECLARE_CLASS too, never
// included. The source file gives the XML type name and the shape
// (WSRecordDefinition.h):
//
//     WS_DEFINE_RECORD(WSPSAccountInformation, "PSAccountInformation", WSShape::Record,
//                      WSPSACCOUNTINFORMATION_FIELDS)
//
// WS_RECORD declares the default constructor (every field absent, every mask
// 0), staticClassInfo(), initFromXML(element, error), the field numbers
// k<property> and one getter and one setter per row.
#include "WSObject.h"

#define WS_FIELD_NUMBER(Tag, property, setter, element) k##property,

#define WS_FIELD_ACCESSORS(Tag, property, setter, element)                                                 \
    Tag::Value property() const { return field<Tag>(k##property); }                                        \
    void setter(const Tag::Value& value) { setField<Tag>(k##property, value); }

#define WS_RECORD(Class, FIELDS)                                                                           \
public:                                                                                                    \
    enum Field : int { FIELDS(WS_FIELD_NUMBER) FieldCount };                                              \
    Class();                                                                                               \
    static const WSClassInfo& staticClassInfo();                                                           \
    static std::shared_ptr<Class> initFromXML(const WSXMLElement& element, OBLError* error = nullptr);    \
    FIELDS(WS_FIELD_ACCESSORS)

#define WS_BITMAP(n)                                                                                       \
    quint32 bitmap_##n() const { return bitmap(n); }                                                       \
    void setBitmap_##n(quint32 value) { setBitmap(n, value); }
