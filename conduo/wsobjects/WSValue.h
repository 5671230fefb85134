#pragma once
// How a web-service object holds one field, and the field kinds as C++ types.
//
// A field's value is one WSValue; an alternative that was never stored
// (std::monostate) reads as the kind's initial value: no text, 0, 0.0, false,
// no object, no list. The tag types (WSText, WSInt, ..., WSObj<T>,
// WSObjList<T>) name a kind in a record's field table and give its typed
// getter and setter their value type.
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

class WSObject;

using WSObjectPtr = std::shared_ptr<WSObject>;
using WSObjectList = QList<WSObjectPtr>;

using WSValue = std::variant<std::monostate, QString, qint32, qint64, float, bool, WSObjectPtr, QStringList,
                             QList<qint32>, QList<qint64>, WSObjectList>;

enum class WSKind : unsigned char {
    Text,
    Int,
    LongLong,
    Float,
    Bool,
    Object,
    TextList,
    IntList,
    LongLongList,
    ObjectList,
};

// Every record class declares itself, and every class whose header names it
// as a nested or item class declares it too, with WS_DECLARE_CLASS instead of
// a bare forward declaration. The two functions convert between the class and
// the common base where the class is incomplete; the class's source file
// defines them (WS_DEFINE_RECORD_MEMBERS).
#define WS_DECLARE_CLASS(Class)                                                                            \
    class Class;                                                                                           \
    Class* wsDerivedPointer(WSObject* object, Class*);                                                     \
    WSObject* wsBasePointer(Class* object);

// A list whose items are of several classes holds them as the base.
inline WSObject* wsDerivedPointer(WSObject* object, WSObject*)
{
    return object;
}
inline WSObject* wsBasePointer(WSObject* object)
{
    return object;
}

template <class T>
std::shared_ptr<T> wsDowncast(const WSObjectPtr& object)
{
    return object ? std::shared_ptr<T>(object, wsDerivedPointer(object.get(), static_cast<T*>(nullptr)))
                  : std::shared_ptr<T>();
}

template <class T>
WSObjectPtr wsUpcast(const std::shared_ptr<T>& object)
{
    return object ? WSObjectPtr(object, wsBasePointer(object.get())) : WSObjectPtr();
}

// Text: a null QString is "no text"; an empty, non-null one is the empty text.
struct WSText {
    using Value = QString;
    static constexpr WSKind kind = WSKind::Text;
    static Value get(const WSValue& value)
    {
        const auto* text = std::get_if<QString>(&value);
        return text ? *text : QString();
    }
    static WSValue make(const Value& value) { return value.isNull() ? WSValue() : WSValue(value); }
};

template <class Scalar, WSKind Kind>
struct WSScalarTag {
    using Value = Scalar;
    static constexpr WSKind kind = Kind;
    static Value get(const WSValue& value)
    {
        const auto* scalar = std::get_if<Scalar>(&value);
        return scalar ? *scalar : Scalar();
    }
    static WSValue make(const Value& value) { return WSValue(value); }
};
using WSInt = WSScalarTag<qint32, WSKind::Int>;
using WSLongLong = WSScalarTag<qint64, WSKind::LongLong>;
using WSFloat = WSScalarTag<float, WSKind::Float>;
using WSBool = WSScalarTag<bool, WSKind::Bool>;

// A nested web-service object of class T, or none.
template <class T>
struct WSObj {
    using Item = T;
    using Value = std::shared_ptr<T>;
    static constexpr WSKind kind = WSKind::Object;
    static Value get(const WSValue& value)
    {
        const auto* object = std::get_if<WSObjectPtr>(&value);
        return object && *object ? wsDowncast<T>(*object) : Value();
    }
    static WSValue make(const Value& value) { return value ? WSValue(wsUpcast<T>(value)) : WSValue(); }
};

// Lists of a list wrapper: std::nullopt is "no list", which differs from an
// empty list.
template <class List, WSKind Kind>
struct WSListTag {
    using Value = std::optional<List>;
    static constexpr WSKind kind = Kind;
    static Value get(const WSValue& value)
    {
        const auto* list = std::get_if<List>(&value);
        return list ? Value(*list) : std::nullopt;
    }
    static WSValue make(const Value& value) { return value ? WSValue(*value) : WSValue(); }
};
using WSTextList = WSListTag<QStringList, WSKind::TextList>;
using WSIntList = WSListTag<QList<qint32>, WSKind::IntList>;
using WSLongLongList = WSListTag<QList<qint64>, WSKind::LongLongList>;

template <class T>
struct WSObjList {
    using Item = T;
    using Value = std::optional<QList<std::shared_ptr<T>>>;
    static constexpr WSKind kind = WSKind::ObjectList;
    static Value get(const WSValue& value)
    {
        const auto* list = std::get_if<WSObjectList>(&value);
        if (!list)
            return std::nullopt;
        QList<std::shared_ptr<T>> items;
        items.reserve(list->size());
        for (const WSObjectPtr& item : *list)
            items.append(item ? wsDowncast<T>(item) : std::shared_ptr<T>());
        return items;
    }
    static WSValue make(const Value& value)
    {
        if (!value)
            return WSValue();
        WSObjectList items;
        items.reserve(value->size());
        for (const std::shared_ptr<T>& item : *value)
            items.append(item ? wsUpcast<T>(item) : WSObjectPtr());
        return WSValue(std::move(items));
    }
};
