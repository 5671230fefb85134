#pragma once
// What each web-service record class must be, written down once from the
// records it mirrors (the phone's own records and the fields and bits that
// callers rely on), never from the classes themselves: one file per family
// registers its tables, and WSClassTablesTest holds every class against them.
//
// A family file reads:
//
//     #include "ExpectedTables.h"
//     #include "WSPSNote.h"
//
//     using namespace expected;
//
//     static const Registration notes{{"Notes",
//         {
//             {EXPECTED_CLASS(WSPSNote), "PSNote", WSShape::Record,
//              {int64("_ID"), int32("iDataVersion"), text("sNote")}},
//             {EXPECTED_CLASS(WSCollectionOfPSNote), "CollectionOfPSNote", WSShape::ListWrapper,
//              {objects("PSNotes", "PSNote", "PSNote")}},
//         },
//         // The bits that callers set by value.
//         {{"WSPSNote", "sNote", 1, 0x4}}}};
//
// A field's bit follows from its place in the list (field k: bit k % 32 of
// mask k / 32 + 1) unless the row states it with at(mask, value).
#include "WSClassInfo.h"

#include <QtGlobal>

#include <vector>

namespace expected {

struct Field {
    // The child element, the attribute, or a list wrapper's item element; ""
    // for a text type's own text.
    const char* element = "";
    WSKind kind = WSKind::Text;
    // null: the property follows from the element ("." written "_", "id" and
    // "Protocol" with a leading "_").
    const char* property = nullptr;
    // The type name of the nested class or of the list's items.
    const char* nested = nullptr;
    WSPlace place = WSPlace::Child;
    // A nested list wrapper read and written under this item element name.
    const char* readUnder = nullptr;
    // 0: the field's place gives its bit.
    int mask = 0;
    quint32 value = 0;
    // Further item element names of a list, each with its item type name.
    std::vector<std::pair<const char*, const char*>> moreItems;
    // Text written XML-escaped once more than any other text.
    bool escapedTwice = false;

    Field at(int inMask, quint32 bitValue) const;
    Field asAttribute() const;
    Field under(const char* itemName) const;
    Field alsoItem(const char* itemName, const char* typeName) const;
    Field escaped() const;
};

// Plain record rows.
Field text(const char* element);
Field int32(const char* element);
Field int64(const char* element);
Field real(const char* element);
Field flag(const char* element);
Field object(const char* element, const char* typeName);

// A list wrapper's one row: its list property, item element and items.
Field objects(const char* property, const char* itemElement, const char* itemTypeName);
Field texts(const char* property, const char* itemElement);
Field int32s(const char* property, const char* itemElement);
Field int64s(const char* property, const char* itemElement);

// A text type's one row (property "content").
Field content(WSKind kind);

struct Class {
    const char* className;
    const WSClassInfo& (*classInfo)();
    const char* typeName;
    WSShape shape;
    std::vector<Field> fields;
};

#define EXPECTED_CLASS(Class) #Class, &Class::staticClassInfo

// A presence bit that callers set by value: the class, the property, the mask
// (1 for bitmap_1) and the bit's value in it.
struct NamedBit {
    const char* className;
    const char* property;
    int mask;
    quint32 value;
};

struct Family {
    // Also the name of its golden document, <name>.xml beside this file.
    const char* name;
    std::vector<Class> classes;
    std::vector<NamedBit> namedBits;
};

// One static object per family file adds the family at start-up.
struct Registration {
    explicit Registration(Family family);
};

const std::vector<Family>& families();

} // namespace expected
