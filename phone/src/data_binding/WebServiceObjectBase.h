#pragma once
#include "data_binding/IWebServiceObject.h"
#include "data_binding/IXmlValueHolder.h"
#include "data_binding/WsValue.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>

namespace com_pavex_ruv::data_binding {

class RecordMembers;

// The one implementation of IWebServiceObject. A record type derives from it
// and declares its members in its constructor, in the order they are written:
//
//   class AccountInformation : public WebServiceObjectBase {
//   public:
//       explicit AccountInformation(const AbsoluteXmlName& name = AbsoluteXmlName::Null)
//           : WebServiceObjectBase(name)
//       {
//           if (name.isEmpty())
//               changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "AccountInformation"));
//           setRootName("AccountInformation");
//           setXmlValueHolder(_EmptyXmlValue); // no text of its own
//           initialize(member("accountname"),
//                      std::make_unique<MetaXmlValueHolder<std::string, AccountInformation>>(
//                          this, &AccountInformation::getAccountname, &AccountInformation::setAccountname));
//           initializeChildren(member("files"), member("file"), makeFactory<File>());
//       }
//       bool getAccountname(std::string& out) const { return getTyped(member("accountname"), out); }
//       void setAccountname(const std::string& value) { setValue(member("accountname"), WsValue(value)); }
//
//   private:
//       AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
//   };
//
// A record type declares its members in one table instead (RecordMembers.h):
// declareMembers(members) in the constructor, with members a function-local
// static table of rows; the table is read once per type, and its objects
// share it. The calls below remain for what a table cannot say (attributes,
// holders of an object's own).
//
// An attribute is declared with a plain name: initialize("id", holder).
// Complex children and collections are set with the setValue overloads (the
// child takes the member's name, items the declared item name) and read with
// getComplexChildValue / getCollectionChildValue.
//
// Members without a value are not written at all. A type whose fields must
// always appear (as empty elements while they hold nothing) marks them empty:
// markEmpty(name) for one simple child, markAllSimpleChildrenEmpty() for every
// simple child declared so far, usually as the last line of the constructor.
// A marked child has no value (getValue gives null) but is written as an
// empty element; storing a value with setValue (and so any setter, and the
// parser) clears the mark.
class WebServiceObjectBase : public IWebServiceObject {
public:
    // The own-text holder of records without text of their own: writes nothing
    // and accepts (and drops) any text.
    class EmptyXmlValueHolder : public IXmlValueHolder {
    public:
        std::size_t writeValue(std::vector<unsigned char>&, std::size_t) override { return 0; }
        bool readValue(const std::string&) override { return true; }
    };
    static const boost::shared_ptr<IXmlValueHolder> _EmptyXmlValue;

    struct CollectionMetaInfo {
        AbsoluteXmlName itemName; // empty: items keep their own names
        WebServiceObjectFactory itemFactory;
    };

    explicit WebServiceObjectBase(const AbsoluteXmlName& name);
    ~WebServiceObjectBase() override;

    WebServiceObjectBase(const WebServiceObjectBase&) = delete;
    WebServiceObjectBase& operator=(const WebServiceObjectBase&) = delete;

    // IWebServiceObject
    const std::string& getName() const override { return name.getName(); }
    const std::string& getNameSpace() const override { return name.getNameSpace(); }
    const std::string& getRootName() const override { return rootName; }
    bool isPredefinedAttribute(const std::string& attributeName) const override;
    bool isPredefinedSimpleChild(const AbsoluteXmlName& childName) const override;
    const AbsoluteXmlName* nextSimpleChildNamed(const std::string& nameSpace,
                                                const std::string& localName) const override;
    bool isPredefinedComplexChild(const AbsoluteXmlName& childName) const override;
    bool isPredefinedCollectionOfChildren(const AbsoluteXmlName& childName) const override;
    void getNamesOfAllPredefinedChildren(std::vector<AbsoluteXmlName>& names) const override;
    void getNamesOfAttributes(std::vector<std::string>& names) const override;
    IXmlValueHolder* getAttributeValue(const std::string& attributeName) const override;
    IXmlValueHolder* getChildValue(const AbsoluteXmlName& childName) const override;
    WebServiceObjectPtr getChildObject(const AbsoluteXmlName& childName) const override;
    WebServiceObjectListPtr getChildren(const AbsoluteXmlName& childName) const override;
    bool setAttributeValue(const std::string& attributeName, const std::string& text) override;
    bool setChildValue(const AbsoluteXmlName& childName, const std::string& text) override;
    bool setChildObject(const AbsoluteXmlName& childName, const WebServiceObjectPtr& child) override;
    bool setChildren(const AbsoluteXmlName& childName, const WebServiceObjectList& items) override;
    void setXmlValue(const std::string& text) override;
    IXmlValueHolder* getXmlValue() const override { return emptyContent ? _EmptyXmlValue.get() : contentHolder.get(); }
    WebServiceObjectFactory getComplexChildFactory(const AbsoluteXmlName& childName) const override;
    WebServiceObjectFactory getCollectionChildFactory(const AbsoluteXmlName& childName) const override;
    const AbsoluteXmlName* getPredefinedChildNameInCollection(const AbsoluteXmlName& childName) const override;
    void changeXmlName(const AbsoluteXmlName& newName) override;

    void setRootName(const std::string& typeName) { rootName = typeName; }
    // The declared children in declaration order, as the serializer walks
    // them: visit(name, holder, child, items) with, for a simple child, what
    // getChildValue gives (null: not written); for a complex child, its
    // object; for a collection, its items. Exactly one kind per call.
    template <class Visit>
    void visitChildren(Visit&& visit) const
    {
        const std::size_t count = slots.size();
        for (std::size_t index = 0; index < count; ++index) {
            const Declared& member = table->members[index];
            const Slot& slot = slots[index];
            switch (member.kind) {
            case Kind::Simple:
                // The holder's getter looks this member up again.
                recentMember.store(std::uint32_t(index + 1), std::memory_order_relaxed);
                if (member.writeField && slot.state == State::Set) {
                    // A value kept in the slot: written from there.
                    FieldValueHolder field(const_cast<WebServiceObjectBase&>(*this), index);
                    visit(member.name, static_cast<IXmlValueHolder*>(&field), WebServiceObjectPtr(),
                          WebServiceObjectListPtr(), true);
                } else if (member.holder && slot.state == State::Set) {
                    // The shared holder, bound to this object for the call.
                    BoundValueHolder bound(*member.holder, const_cast<WebServiceObjectBase&>(*this));
                    visit(member.name, static_cast<IXmlValueHolder*>(&bound), WebServiceObjectPtr(),
                          WebServiceObjectListPtr(), true);
                } else {
                    visit(member.name, simpleHolder(index), WebServiceObjectPtr(), WebServiceObjectListPtr(), true);
                }
                break;
            case Kind::Complex:
            case Kind::Collection: {
                // A name declared as more than one kind is written as its
                // simple child, else as its complex child, each time.
                if (find(member.name, Kind::Simple) >= 0) {
                    visit(member.name, getChildValue(member.name), WebServiceObjectPtr(), WebServiceObjectListPtr(),
                          true);
                    break;
                }
                const std::ptrdiff_t complex =
                    member.kind == Kind::Complex ? std::ptrdiff_t(index) : find(member.name, Kind::Complex);
                if (complex >= 0)
                    visit(member.name, nullptr, slots[std::size_t(complex)].object->child, WebServiceObjectListPtr(),
                          false);
                else
                    visit(member.name, nullptr, WebServiceObjectPtr(), slot.object->items, false);
                break;
            }
            }
        }
    }

    // The object as the one implementation of its interface, or null (a
    // test's own kind), without a search of its class's bases each time.
    static const WebServiceObjectBase* asObjectBase(const IWebServiceObject& object);

    // The bytes of the object's slots (the room an object of its type wants
    // in its block).
    std::size_t slotBytes() const { return slots.size() * sizeof(Slot); }

    // About how many bytes the object holds itself (members, holders; not
    // its children, not the texts of its values).
    std::size_t footprint() const;
    // Drops every value, child and attribute value the object holds, so that
    // it stands as it did when constructed (its declarations and its name
    // stay): a listing fills one record per row instead of declaring a new
    // one for each.
    void clearValues();
    const AbsoluteXmlName& getXmlName() const { return name; }

    // Declarations (constructors of record types). A repeated name keeps its
    // first declaration and logs.
    void declareMembers(const RecordMembers& members);
    void initialize(const std::string& attributeName, std::unique_ptr<IXmlValueHolder> holder);
    void initialize(const AbsoluteXmlName& childName, std::unique_ptr<IXmlValueHolder> holder);
    void initializeComplexChild(const AbsoluteXmlName& childName, const WebServiceObjectFactory& factory);
    void initializeChildren(const AbsoluteXmlName& childName, const AbsoluteXmlName& itemName,
                            const WebServiceObjectFactory& itemFactory);
    // The shared empty holder is kept without a count: most records have
    // it, and every thread's records would otherwise count on one line.
    void setXmlValueHolder(const boost::shared_ptr<IXmlValueHolder>& holder)
    {
        emptyContent = holder == _EmptyXmlValue;
        if (emptyContent)
            contentHolder.reset();
        else
            contentHolder = holder;
    }

    // How many member tables all objects share at most (see MemberTable).
    static constexpr std::size_t MaxSharedTables = 4096;

    // Empty marks (see the class comment).
    void markEmpty(const AbsoluteXmlName& childName);
    void markAllSimpleChildrenEmpty();

    // Typed values (getters and setters of record types).
    void setValue(const std::string& attributeName, const WsValue& value);
    void setValue(const AbsoluteXmlName& childName, const WsValue& value);
    void setValue(const AbsoluteXmlName& childName, WsValue&& value);
    void setValue(const AbsoluteXmlName& childName, const WebServiceObjectPtr& child);
    void setValue(const AbsoluteXmlName& childName, const WebServiceObjectList& items);
    const WsValue* getValue(const std::string& attributeName) const;
    const WsValue* getValue(const AbsoluteXmlName& childName) const;
    WebServiceObjectPtr getComplexChildValue(const AbsoluteXmlName& childName) const;
    WebServiceObjectListPtr getCollectionChildValue(const AbsoluteXmlName& childName) const;

    // The element's own text as a value (records that keep their text in the
    // base rather than in a field of their own); null while unset.
    const WsValue* getInternalXmlValue() const;
    void setInternalXmlValue(const WsValue& value) { internalValue = value; }

    // Copies the stored alternative T of a value out; false when there is no
    // value of that alternative. The usual body of a record's getter.
    template <class T, class Name>
    bool getTyped(const Name& memberName, T& out) const
    {
        const WsValue* value = getValue(memberName);
        const T* typed = value ? boost::get<T>(value) : nullptr;
        if (!typed)
            return false;
        out = *typed;
        return true;
    }

private:
    typedef boost::shared_ptr<IXmlValueHolder> HolderPtr;
    enum class Kind : unsigned char { Simple, Complex, Collection };
    enum class State : unsigned char { Unset, Set, Empty };

    // A shared holder seen as one object's own.
    class BoundValueHolder : public IXmlValueHolder {
    public:
        BoundValueHolder(const MemberValueHolder& shared, WebServiceObjectBase& object)
            : shared(shared), object(object)
        {
        }
        std::size_t writeValue(std::vector<unsigned char>& buffer, std::size_t position) override
        {
            return shared.writeValueOf(object, buffer, position);
        }
        bool readValue(const std::string& text) override { return shared.readValueOf(object, text); }

    private:
        const MemberValueHolder& shared;
        WebServiceObjectBase& object;
    };

    // One declared child. Names are interned, so the searches compare
    // pointers; a record has a few dozen members at most.
    struct Declared {
        AbsoluteXmlName name;
        Kind kind = Kind::Simple;
        std::uint8_t nextInClass = 0; // the next member of its hash class (index + 1; 0: none)
        // Simple children whose holder calls the object's own getter and
        // setter: one holder for every object (owned by the table that
        // added the member). Null: each object has its own holder.
        const MemberValueHolder* holder = nullptr;
        // Complex children and collections declared by a table: their item
        // name and factory, kept by the table's rows.
        const CollectionMetaInfo* info = nullptr;
        // Simple children a table declares by their type alone: the value
        // stays in the slot, and these read and write its text (null: the
        // member goes through a holder).
        bool (*readField)(const std::string& text, WsValue& value) = nullptr;
        std::size_t (*writeField)(const WsValue& value, std::vector<unsigned char>& buffer,
                                  std::size_t position) = nullptr;
    };
    // A slot's value seen as a holder (simple children declared by type).
    class FieldValueHolder : public IXmlValueHolder {
    public:
        FieldValueHolder(WebServiceObjectBase& object, std::size_t index) : object(object), index(index) {}
        std::size_t writeValue(std::vector<unsigned char>& buffer, std::size_t position) override
        {
            return object.table->members[index].writeField(object.slots[index].value, buffer, position);
        }
        bool readValue(const std::string& text) override { return object.readField(index, text); }

    private:
        WebServiceObjectBase& object;
        std::size_t index;
    };
    // What finds a member without walking them all: one bit per hash class
    // of the names declared (a clear bit: no such member), and per another
    // hash class the first member declared in it (index + 1; 0: none), whose
    // nextInClass leads to the others.
    struct Lookup {
        static constexpr std::size_t kChainedMembers = 255;
        std::uint64_t declaredHashes = 0;
        std::array<std::uint8_t, 64> firstInClass{};
    };
    // The declarations of the objects that declare the same members in the
    // same order (in practice: of one type), shared by all of them and never
    // changed once made. An object that declares one more member moves on to
    // the table of its declarations so far plus that one, made by the first
    // object to get there and found again by the others (most often as the
    // one next table); the tables of a type's first members lead from an
    // empty root kept per type. Tables last as long as the process: past
    // MaxSharedTables of them, an object keeps a table of its own instead.
    struct MemberTable {
        std::vector<Declared> members;
        Lookup lookup;
        std::unique_ptr<MemberValueHolder> lastHolder; // the shared holder of the last member, if any
        std::atomic<std::size_t>* sizeHint = nullptr;   // the root's: the most members any of its objects reached
        std::atomic<const MemberTable*> next{nullptr};  // the first table made from this one
        std::mutex mutex;                               // guards children
        std::vector<const MemberTable*> children;       // all tables made from this one
        std::deque<CollectionMetaInfo> infos;           // what members declared by rows point to
        std::size_t objectChildren = 0;                 // complex and collection members declared by rows so far
    };
    struct ObjectChild {                          // complex and collection children
        CollectionMetaInfo info;                  // complex children: the factory only
        WebServiceObjectPtr child;
        WebServiceObjectListPtr items;
    };
    // One object's side of a declared child, at the same index.
    struct Slot {
        WsValue value;                            // simple children
        State state = State::Unset;
        std::unique_ptr<ObjectChild> object;      // complex and collection children
        // Simple children: the holder of this object's own, or (shared
        // holders) the one bound to this object that getChildValue handed
        // out, made on the first call. Owned.
        mutable std::atomic<IXmlValueHolder*> holder{nullptr};

        Slot() = default;
        Slot(Slot&& other) noexcept
            : value(std::move(other.value)), state(other.state), object(std::move(other.object)),
              holder(other.holder.exchange(nullptr, std::memory_order_relaxed))
        {
        }
        Slot& operator=(Slot&&) = delete;
        ~Slot()
        {
            if (IXmlValueHolder* own = holder.load(std::memory_order_relaxed))
                delete own;
        }
    };
    // The slots, in the room the object's own block keeps for them when its
    // factory made it (see RecordAllocation.h), else on the heap.
    class SlotArray {
    public:
        SlotArray() = default;
        SlotArray(const SlotArray&) = delete;
        SlotArray& operator=(const SlotArray&) = delete;
        ~SlotArray();

        // Room of the object's block, before the first slot is made.
        void borrow(void* room, std::size_t bytes)
        {
            data = static_cast<Slot*>(room);
            room_ = std::uint32_t(bytes / sizeof(Slot));
            borrowed = true;
        }
        std::size_t size() const { return count; }
        std::size_t capacity() const { return room_; }
        Slot& operator[](std::size_t index) { return data[index]; }
        const Slot& operator[](std::size_t index) const { return data[index]; }
        Slot* begin() { return data; }
        Slot* end() { return data + count; }
        const Slot* begin() const { return data; }
        const Slot* end() const { return data + count; }
        Slot& back() { return data[count - 1]; }
        Slot& emplace_back()
        {
            if (count == room_)
                grow(count < 4 ? 4 : 2 * std::size_t(count));
            return *new (data + count++) Slot();
        }
        void reserve(std::size_t wanted)
        {
            if (wanted > room_)
                grow(wanted);
        }
        void resize(std::size_t wanted);

    private:
        void grow(std::size_t wanted);

        Slot* data = nullptr;
        std::uint32_t count = 0;
        std::uint32_t room_ = 0;
        bool borrowed = false; // data lies in the object's block
    };
    struct Attribute {
        std::string name;
        bool set = false;
        WsValue value;
        std::unique_ptr<IXmlValueHolder> holder;
    };
    // Values stored under names nobody declared (rare): kept, and read back,
    // but never written.
    struct Undeclared {
        std::map<std::string, WsValue> attributeValues;
        std::map<std::string, WsValue> childValues;
        std::map<std::string, WebServiceObjectPtr> complexChildren;
        std::set<std::string> emptyChildren;
    };

    IXmlValueHolder* simpleHolder(std::size_t index) const;
    // Stores the text's value in the slot of a member declared by type.
    bool readField(std::size_t index, const std::string& text)
    {
        Slot& slot = slots[index];
        if (!table->members[index].readField(text, slot.value))
            return false;
        slot.state = State::Set;
        return true;
    }
    // The index of the declared child of that name and kind; -1: none.
    std::ptrdiff_t find(const AbsoluteXmlName& childName, Kind kind) const;
    Attribute* findAttribute(const std::string& attributeName);
    const Attribute* findAttribute(const std::string& attributeName) const;
    Undeclared& undeclared();
    // Adds a child to the declarations; false (nothing added) when one of
    // that name and kind is declared already. The holder (simple children)
    // is kept by the object, or by the table when all objects can share it,
    // or else dropped by the caller.
    bool declare(const AbsoluteXmlName& childName, Kind kind, std::unique_ptr<IXmlValueHolder>& holder);

    // Makes the table of from's members (if any) followed by the rows in the
    // namespace; null once there are MaxSharedTables shared tables.
    static const MemberTable* tableOf(const RecordMembers& members, const MemberTable* from,
                                      const AbsoluteXmlName& objectName);
    static void appendRows(MemberTable& to, const RecordMembers& members, const std::string& nameSpace);
    static std::ptrdiff_t findMember(const MemberTable& members, const AbsoluteXmlName& childName, Kind kind);

    static void append(MemberTable& to, const AbsoluteXmlName& childName, Kind kind, const MemberValueHolder* holder);

    AbsoluteXmlName name;
    const MemberTable* table = nullptr;       // as many members as slots
    std::unique_ptr<MemberTable> ownTable;    // past MaxSharedTables: this object's own table
    SlotArray slots;
    std::vector<Attribute> attributes;
    std::unique_ptr<Undeclared> others;
    std::string rootName;
    HolderPtr contentHolder;
    bool emptyContent = false; // the own-text holder is _EmptyXmlValue
    WsValue internalValue;
    // The member (index + 1; 0: none) whose holder the object ran last, while
    // it writes or reads its members: that holder's getter or setter asks
    // for the same member by name, and find answers it first. Only a hint,
    // checked by name: a race on it costs a search, never a wrong member.
    mutable std::atomic<std::uint32_t> recentMember{0};

    friend class RecordMembers;
};

} // namespace com_pavex_ruv::data_binding
