#pragma once
// A record type's members as one table, built once per type:
//
//   MediaFile::MediaFile(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
//   {
//       ...
//       static const RecordMembers members{
//           {"_id", &MediaFile::get_id, &MediaFile::set_id},
//           {"title", &MediaFile::getTitle, &MediaFile::setTitle},
//           RecordMember::complexChild("info", makeFactory<MediaFileInfo>()),
//           RecordMember::children("files", "file", makeFactory<File>()),
//       };
//       declareMembers(members);
//   }
//
// Each row names a member in the object's namespace: a simple child with its
// typed getter and setter, a complex child with its factory, or a collection
// with its item name and the items' factory. The rows are read once per
// namespace into a member table that every object of the type shares, so
// constructing a record declares nothing member by member and makes no
// holder. A type derived from another declares its own rows after its
// base's; the two tables are joined once, too.
#include "data_binding/MetaXmlValueHolder.h"
#include "data_binding/WebServiceObjectBase.h"

#include <boost/make_shared.hpp>

#include <initializer_list>
#include <type_traits>
#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

class RecordMember {
public:
    // A simple child, read and written through the owner's getter and setter.
    template <class T, class Owner>
    RecordMember(const char* localName, bool (Owner::*getter)(T&) const, void (Owner::*setter)(const T&))
        : kind(Kind::Simple), localName(localName),
          holder(boost::make_shared<MetaXmlValueHolder<T, Owner>>(nullptr, getter, setter))
    {
        static_assert(std::is_base_of_v<WebServiceObjectBase, Owner>);
    }

    // A simple child kept by the record itself as a value of type T, read
    // and written straight from its text. For members whose getter and
    // setter only get and set the value of that name (getTyped / setValue).
    template <class T>
    static RecordMember field(const char* localName)
    {
        RecordMember row(Kind::Simple, localName, "", WebServiceObjectFactory());
        row.readField = &readAs<T>;
        row.writeField = &writeAs<T>;
        return row;
    }

    static RecordMember complexChild(const char* localName, const WebServiceObjectFactory& factory)
    {
        return RecordMember(Kind::Complex, localName, "", factory);
    }
    // itemLocalName empty: the items keep their own names.
    static RecordMember children(const char* localName, const char* itemLocalName,
                                 const WebServiceObjectFactory& itemFactory)
    {
        return RecordMember(Kind::Collection, localName, itemLocalName, itemFactory);
    }

private:
    friend class WebServiceObjectBase;
    enum class Kind : unsigned char { Simple, Complex, Collection };

    RecordMember(Kind kind, const char* localName, const char* itemLocalName, const WebServiceObjectFactory& factory)
        : kind(kind), localName(localName), itemLocalName(itemLocalName), factory(factory)
    {
    }

    // Replaces a value by one of another alternative.
    static void store(WsValue& value, WsValue&& replacement);
    template <class T>
    static bool readAs(const std::string& text, WsValue& value)
    {
        if constexpr (std::is_same_v<T, std::string>) {
            // Every text is a valid string.
            if (std::string* kept = boost::get<std::string>(&value))
                kept->assign(text);
            else
                store(value, WsValue(text));
        } else {
            T typed{};
            if (!readXmlValue<T>(text, typed))
                return false;
            if (T* kept = boost::get<T>(&value))
                *kept = typed;
            else
                store(value, WsValue(typed));
        }
        return true;
    }
    template <class T>
    static std::size_t writeAs(const WsValue& value, std::vector<unsigned char>& buffer, std::size_t position)
    {
        const T* typed = boost::get<T>(&value);
        return typed ? writeXmlValue<T>(*typed, buffer, position) : 0;
    }

    Kind kind;
    std::string localName;
    std::string itemLocalName;
    boost::shared_ptr<MemberValueHolder> holder; // simple children
    WebServiceObjectFactory factory;             // complex children and collections
    bool (*readField)(const std::string&, WsValue&) = nullptr; // simple children declared by type
    std::size_t (*writeField)(const WsValue&, std::vector<unsigned char>&, std::size_t) = nullptr;
};

// One type's rows. Kept for the life of the process (a function-local
// static): the tables made from it, and every object that uses them, refer
// to its rows.
class RecordMembers {
public:
    RecordMembers(std::initializer_list<RecordMember> rows);
    RecordMembers(const RecordMembers&) = delete;
    RecordMembers& operator=(const RecordMembers&) = delete;

private:
    friend class WebServiceObjectBase;
    struct Tables; // the tables made from the rows, per namespace and base table
    Tables* tables; // never freed: objects may outlive static destructors
};

} // namespace com_pavex_ruv::data_binding
