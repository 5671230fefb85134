#pragma once
// One row of a web-service record's field table.
#include "WSValue.h"

#include <QString>

#include <initializer_list>
#include <vector>

class WSClassInfo;

// Where a field travels in its object's element.
enum class WSPlace : unsigned char {
    Child,     // a child element named with elementName (lists: one child per item)
    Attribute, // an attribute named with elementName, matched by its local name
    OwnText,   // the element's own text (the one field of a text type)
};

// A further item element of a list whose items are told apart by their
// element names, with the class that reads such an item.
struct WSItemAlternative {
    QString elementName;
    const WSClassInfo& (*itemClass)() = nullptr;
};

struct WSFieldInfo;

// A presence bit that callers set by value, kept whatever the field's place
// in its table: the field (its number k), the mask (1 for bitmap_1) and the
// bit's value in that mask (0x800000).
struct WSKeptBit {
    int field;
    int mask;
    quint32 value;
};

// Gives each field named in `kept` its bit, and every other field, in table
// order, the lowest bit that no field holds yet: a table whose callers name
// bits of fields it does not know keeps those bits free.
std::vector<WSFieldInfo> wsKeepBits(std::vector<WSFieldInfo> fields, std::initializer_list<WSKeptBit> kept);

struct WSFieldInfo {
    // The child element (or attribute) that carries the field; for a list
    // the element name of each item.
    QString elementName;
    QString property;
    WSKind kind = WSKind::Text;
    // Presence bit: mask 1 is bitmap_1. Field k of a table owns bit k % 32
    // of mask k / 32 + 1, unless its class keeps a bit that callers set by
    // value (WSKeptBit).
    int mask = 1;
    int bit = 0;
    // The nested class (Object) or item class (ObjectList).
    const WSClassInfo& (*objectClass)() = nullptr;

    // Departures a class may state for one field:
    WSPlace place = WSPlace::Child;
    // a nested list wrapper whose items are read (and written) under this
    // element name instead of the wrapper's own item name (empty: its own);
    QString itemName;
    // further item element names of a list, each with its item class; an
    // object item is written under the first name whose class is its own;
    std::vector<WSItemAlternative> moreItems;
    // a text passed through this before it is written (reading keeps the text
    // as it stands).
    QString (*writeEscape)(const QString&) = nullptr;

    quint32 bitMask() const { return quint32(1) << bit; }
    bool isList() const
    {
        return kind == WSKind::TextList || kind == WSKind::IntList || kind == WSKind::LongLongList ||
               kind == WSKind::ObjectList;
    }

    // The row of field k of kind Tag, its bit taken from its place.
    template <class Tag>
    static WSFieldInfo make(int k, const char* elementName, const char* property)
    {
        WSFieldInfo field;
        field.elementName = QString::fromLatin1(elementName);
        field.property = QString::fromLatin1(property);
        field.kind = Tag::kind;
        field.mask = k / 32 + 1;
        field.bit = k % 32;
        // A list of items of several classes names the base, WSObject, and
        // its class sets objectClass and moreItems itself.
        if constexpr (requires { Tag::Item::staticClassInfo(); })
            field.objectClass = &Tag::Item::staticClassInfo;
        return field;
    }
};
