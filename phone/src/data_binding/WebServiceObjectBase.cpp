#include "data_binding/WebServiceObjectBase.h"

#include "RuvLog.h"
#include "data_binding/MetaXmlValueHolder.h"
#include "data_binding/RecordMembers.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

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


#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ORBILO_HOLDER_BLOCKS_FROM_THE_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORBILO_HOLDER_BLOCKS_FROM_THE_HEAP 1
#endif

#ifdef ORBILO_HOLDER_BLOCKS_FROM_THE_HEAP
// Under the sanitizers every block comes from the heap, so that they see
// each one's life.
void* allocateHolderBlock()
{
    return ::operator new(kHolderBlockBytes);
}
void releaseHolderBlock(void* block) noexcept
{
    ::operator delete(block);
}
#else
namespace {
// A thread's spare holder blocks, as a list through the blocks themselves.
// Blocks freed on another thread than the one that made them join that
// thread's list; past the cap they go back to the heap. The cap covers the
// records a listing makes one after another (a few hundred members), and
// keeps what an idle connection's thread holds small.
struct HolderBlocks {
    struct Link {
        Link* next;
    };
    static constexpr std::size_t kCap = 256;
    Link* head = nullptr;
    std::size_t count = 0;
    ~HolderBlocks()
    {
        while (head) {
            Link* next = head->next;
            ::operator delete(head);
            head = next;
        }
    }
};
thread_local HolderBlocks holderBlocks;
} // namespace

void* allocateHolderBlock()
{
    HolderBlocks& blocks = holderBlocks;
    if (HolderBlocks::Link* block = blocks.head) {
        blocks.head = block->next;
        --blocks.count;
        return block;
    }
    return ::operator new(kHolderBlockBytes);
}

void releaseHolderBlock(void* block) noexcept
{
    if (!block)
        return;
    HolderBlocks& blocks = holderBlocks;
    if (blocks.count >= HolderBlocks::kCap) {
        ::operator delete(block);
        return;
    }
    auto* link = static_cast<HolderBlocks::Link*>(block);
    link->next = blocks.head;
    blocks.head = link;
    ++blocks.count;
}
#endif

// A record's type is asked about again and again, by the parser for every
// object it makes and by the serializer for every object it writes: the
// answers are kept per thread for the types seen last in each place, so that
// most objects cost a comparison instead of a search of their class's bases.
// WebServiceObjectBase derives from the interface alone and not virtually,
// so a static cast is exact for a type known to derive from it.
const WebServiceObjectBase* WebServiceObjectBase::asObjectBase(const IWebServiceObject& object)
{
    struct Known {
        const std::type_info* type = nullptr;
        bool derived = false;
    };
    thread_local std::array<Known, 16> known{};
    const std::type_info& type = typeid(object);
    Known& slot = known[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % known.size()];
    if (slot.type != &type) {
        slot.type = &type;
        slot.derived = dynamic_cast<const WebServiceObjectBase*>(&object) != nullptr;
    }
    return slot.derived ? static_cast<const WebServiceObjectBase*>(&object) : nullptr;
}

namespace {
// The room the allocator offers while an object is constructed in its block.
struct SlotRoomOffer {
    const void* block = nullptr;
    const void* objectEnd = nullptr; // the room follows the object
    std::size_t bytes = 0;
};
thread_local SlotRoomOffer slotRoomOffer;
} // namespace

void offerSlotRoom(const void* block, const void* objectEnd, std::size_t roomBytes) noexcept
{
    slotRoomOffer = SlotRoomOffer{block, objectEnd, roomBytes};
}

void withdrawSlotRoom() noexcept
{
    slotRoomOffer = SlotRoomOffer();
}

std::size_t slotRoomOf(const IWebServiceObject& object) noexcept
{
    const WebServiceObjectBase* base = WebServiceObjectBase::asObjectBase(object);
    return base ? base->slotBytes() : 0;
}

WebServiceObjectBase::SlotArray::~SlotArray()
{
    for (Slot& slot : *this)
        slot.~Slot();
    if (!borrowed)
        ::operator delete(data);
}

void WebServiceObjectBase::SlotArray::resize(std::size_t wanted)
{
    reserve(wanted);
    while (count < wanted)
        new (data + count++) Slot();
    while (count > wanted)
        data[--count].~Slot();
}

void WebServiceObjectBase::SlotArray::grow(std::size_t wanted)
{
    auto* grown = static_cast<Slot*>(::operator new(wanted * sizeof(Slot)));
    for (std::uint32_t index = 0; index < count; ++index) {
        new (grown + index) Slot(std::move(data[index]));
        data[index].~Slot();
    }
    if (!borrowed)
        ::operator delete(data);
    data = grown;
    room_ = std::uint32_t(wanted);
    borrowed = false;
}

WebServiceObjectBase::WebServiceObjectBase(const AbsoluteXmlName& name) : name(name)
{
    // Only an object inside the block on offer takes its room: the offer
    // stands while the block's object is constructed, and any other object
    // made meanwhile lies elsewhere.
    const SlotRoomOffer offer = slotRoomOffer;
    const auto* self = reinterpret_cast<const char*>(this);
    if (offer.bytes != 0 && self >= static_cast<const char*>(offer.block) &&
        self < static_cast<const char*>(offer.objectEnd)) {
        withdrawSlotRoom();
        slots.borrow(const_cast<void*>(offer.objectEnd), offer.bytes);
    }
}

WebServiceObjectBase::~WebServiceObjectBase() = default;

std::size_t WebServiceObjectBase::footprint() const
{
    // A holder of an object's own is a small object of its own, with the
    // allocator's overhead.
    constexpr std::size_t holderBytes = 64;
    std::size_t own = 0;
    for (const Slot& slot : slots)
        own += slot.holder.load(std::memory_order_relaxed) ? holderBytes : 0;
    if (ownTable)
        own += sizeof(MemberTable) + ownTable->members.capacity() * sizeof(Declared);
    return sizeof(WebServiceObjectBase) + slots.capacity() * sizeof(Slot) + own +
           attributes.capacity() * (sizeof(Attribute) + holderBytes);
}

void WebServiceObjectBase::clearValues()
{
    for (Slot& slot : slots) {
        slot.state = State::Unset;
        slot.value = WsValue();
        if (slot.object) {
            slot.object->child.reset();
            slot.object->items.reset();
        }
    }
    for (Attribute& attribute : attributes) {
        attribute.set = false;
        attribute.value = WsValue();
    }
    others.reset();
    internalValue = WsValue();
}

void WebServiceObjectBase::changeXmlName(const AbsoluteXmlName& newName)
{
    name = newName;
}

std::ptrdiff_t WebServiceObjectBase::find(const AbsoluteXmlName& childName, Kind kind) const
{
    const MemberTable* const members = table;
    if (!members)
        return -1;
    const std::size_t hash = childName.hash();
    if (((members->lookup.declaredHashes >> (hash & 63)) & 1) == 0)
        return -1;
    const std::vector<Declared>& declared = members->members;
    const std::uint32_t recent = recentMember.load(std::memory_order_relaxed);
    if (recent != 0 && recent <= declared.size()) {
        const Declared& member = declared[recent - 1];
        if (member.kind == kind && member.name == childName)
            return std::ptrdiff_t(recent - 1);
    }
    return findMember(*members, childName, kind);
}

std::ptrdiff_t WebServiceObjectBase::findMember(const MemberTable& members, const AbsoluteXmlName& childName, Kind kind)
{
    const std::size_t hash = childName.hash();
    if (((members.lookup.declaredHashes >> (hash & 63)) & 1) == 0)
        return -1;
    // The members of one hash class are chained in declaration order; past
    // the first kChainedMembers the rest are searched one by one.
    const std::vector<Declared>& declared = members.members;
    for (std::uint8_t next = members.lookup.firstInClass[(hash >> 6) & 63]; next != 0;) {
        const Declared& member = declared[next - 1];
        if (member.kind == kind && member.name == childName)
            return next - 1;
        next = member.nextInClass;
    }
    for (std::size_t index = Lookup::kChainedMembers; index < declared.size(); ++index) {
        const Declared& member = declared[index];
        if (member.kind == kind && member.name == childName)
            return std::ptrdiff_t(index);
    }
    return -1;
}

WebServiceObjectBase::Attribute* WebServiceObjectBase::findAttribute(const std::string& attributeName)
{
    for (Attribute& attribute : attributes) {
        if (attribute.name == attributeName)
            return &attribute;
    }
    return nullptr;
}

const WebServiceObjectBase::Attribute* WebServiceObjectBase::findAttribute(const std::string& attributeName) const
{
    return const_cast<WebServiceObjectBase*>(this)->findAttribute(attributeName);
}

WebServiceObjectBase::Undeclared& WebServiceObjectBase::undeclared()
{
    if (!others)
        others = std::make_unique<Undeclared>();
    return *others;
}

namespace {
// The empty table each type's objects start from. Kept per thread for the
// type last seen in each place, and in one shared map behind a lock.
template <class Table>
Table* rootTableOf(const std::type_info& type)
{
    struct Known {
        const std::type_info* type = nullptr;
        Table* root = nullptr;
    };
    thread_local std::array<Known, 128> known{};
    Known& slot = known[std::hash<const void*>()(&type) % known.size()];
    if (slot.type == &type)
        return slot.root;
    struct Roots {
        std::mutex mutex;
        std::unordered_map<std::type_index, Table*> tables;
    };
    static Roots* const roots = new Roots; // never destroyed: objects may outlive static destructors
    std::lock_guard lock(roots->mutex);
    Table*& root = roots->tables[std::type_index(type)];
    if (!root) {
        root = new Table;
        root->sizeHint = new std::atomic<std::size_t>(0);
    }
    slot = Known{&type, root};
    return root;
}
} // namespace

namespace {
// How many shared tables exist. They live as long as the process, and the
// names they hold can come from a peer (an element's namespace names its
// object's members): past the bound, objects keep tables of their own.
std::atomic<std::size_t> sharedTableCount{0};
} // namespace

void WebServiceObjectBase::append(MemberTable& to, const AbsoluteXmlName& childName, Kind kind,
                                  const MemberValueHolder* holder)
{
    Declared member;
    member.name = childName;
    member.kind = kind;
    member.holder = holder;
    to.members.push_back(std::move(member));
    const std::size_t size = to.members.size();
    const std::size_t hash = childName.hash();
    to.lookup.declaredHashes |= std::uint64_t(1) << (hash & 63);
    if (size <= Lookup::kChainedMembers) {
        std::uint8_t* link = &to.lookup.firstInClass[(hash >> 6) & 63];
        while (*link != 0)
            link = &to.members[*link - 1].nextInClass;
        *link = static_cast<std::uint8_t>(size);
    }
}

bool WebServiceObjectBase::declare(const AbsoluteXmlName& childName, Kind kind,
                                   std::unique_ptr<IXmlValueHolder>& holder)
{
    // The holder is shared when it calls this object's own getter and setter.
    MemberValueHolder* shared = nullptr;
    if (kind == Kind::Simple && holder && !ownTable) {
        MemberValueHolder* member = holder->asMemberHolder();
        if (member && member->boundObject() == this)
            shared = member;
    }
    auto same = [&](const Declared& member) {
        if (member.kind != kind || member.name != childName)
            return false;
        if (!member.holder || !shared)
            return !member.holder && !shared;
        return member.holder->sameBinding(*shared);
    };
    auto addSlot = [&] {
        Slot& slot = slots.emplace_back();
        if (!shared && holder)
            slot.holder.store(holder.release(), std::memory_order_relaxed);
        return true;
    };

    if (ownTable) {
        if (find(childName, kind) >= 0)
            return false;
        append(*ownTable, childName, kind, nullptr);
        return addSlot();
    }
    MemberTable* current = const_cast<MemberTable*>(table);
    if (!current) {
        // Called from a record's constructor: typeid names the record type
        // (or the base whose constructor declares).
        current = rootTableOf<MemberTable>(typeid(*this));
        slots.reserve(current->sizeHint->load(std::memory_order_relaxed));
    }
    // The table that follows holds no repeated name: an object that gets
    // there declares none either.
    const MemberTable* next = current->next.load(std::memory_order_acquire);
    if (next && same(next->members.back())) {
        table = next;
        return addSlot();
    }
    if (find(childName, kind) >= 0)
        return false;
    {
        std::lock_guard lock(current->mutex);
        for (const MemberTable* child : current->children) {
            if (same(child->members.back())) {
                table = child;
                return addSlot();
            }
        }
        if (sharedTableCount.load(std::memory_order_relaxed) < MaxSharedTables) {
            sharedTableCount.fetch_add(1, std::memory_order_relaxed);
            auto* made = new MemberTable;
            made->members = current->members;
            made->lookup = current->lookup;
            made->sizeHint = current->sizeHint;
            if (shared) {
                made->lastHolder.reset(shared);
                holder.release();
            }
            append(*made, childName, kind, shared);
            const std::size_t size = made->members.size();
            std::size_t hint = made->sizeHint->load(std::memory_order_relaxed);
            while (hint < size && !made->sizeHint->compare_exchange_weak(hint, size, std::memory_order_relaxed)) {
            }
            current->children.push_back(made);
            const MemberTable* none = nullptr;
            current->next.compare_exchange_strong(none, made, std::memory_order_release);
            table = made;
            return addSlot();
        }
    }
    // A table of this object's own from here on: the shared one so far (its
    // shared holders stay shared), then this member with its own holder.
    ownTable = std::make_unique<MemberTable>();
    ownTable->members = current->members;
    ownTable->lookup = current->lookup;
    shared = nullptr;
    append(*ownTable, childName, kind, nullptr);
    table = ownTable.get();
    return addSlot();
}

// ---- member tables

struct RecordMembers::Tables {
    std::vector<RecordMember> rows;
    // One table made from the rows: after the members of from (null: none),
    // in one namespace.
    struct Made {
        const void* from = nullptr;
        std::string nameSpace;
        std::atomic<const std::string*> sharedNameSpace{nullptr}; // once a shared name asked for it
        const void* table = nullptr;
    };
    std::atomic<const Made*> last{nullptr}; // most objects ask for the same one again
    std::mutex mutex;                       // guards made
    std::vector<std::unique_ptr<Made>> made;
};

void RecordMember::store(WsValue& value, WsValue&& replacement)
{
    value = std::move(replacement);
}

RecordMembers::RecordMembers(std::initializer_list<RecordMember> rows) : tables(new Tables)
{
    tables->rows.assign(rows.begin(), rows.end());
}

void WebServiceObjectBase::appendRows(MemberTable& to, const RecordMembers& members, const std::string& nameSpace)
{
    for (const RecordMember& row : members.tables->rows) {
        const AbsoluteXmlName childName(nameSpace, row.localName);
        const Kind kind = row.kind == RecordMember::Kind::Simple    ? Kind::Simple
                          : row.kind == RecordMember::Kind::Complex ? Kind::Complex
                                                                    : Kind::Collection;
        if (findMember(to, childName, kind) >= 0) {
            RUV_LOG(4, "The element %s has been registered", childName.getKey().c_str());
            continue;
        }
        append(to, childName, kind, row.holder.get());
        to.objectChildren += kind != Kind::Simple;
        to.members.back().readField = row.readField;
        to.members.back().writeField = row.writeField;
        if (kind != Kind::Simple) {
            to.infos.push_back(CollectionMetaInfo{
                kind == Kind::Collection ? AbsoluteXmlName(nameSpace, row.itemLocalName) : AbsoluteXmlName(),
                row.factory});
            to.members.back().info = &to.infos.back();
        }
    }
}

const WebServiceObjectBase::MemberTable* WebServiceObjectBase::tableOf(const RecordMembers& members,
                                                                       const MemberTable* from,
                                                                       const AbsoluteXmlName& objectName)
{
    RecordMembers::Tables& tables = *members.tables;
    const std::string& nameSpace = objectName.getNameSpace();
    const std::string* const shared = objectName.sharedNameSpace();
    // Most objects are named in one namespace, as the last one was: the
    // shared text's address says so without comparing texts.
    if (const RecordMembers::Tables::Made* last = tables.last.load(std::memory_order_acquire);
        last && shared && last->from == from && last->sharedNameSpace.load(std::memory_order_relaxed) == shared)
        return static_cast<const MemberTable*>(last->table);
    std::lock_guard lock(tables.mutex);
    for (const auto& made : tables.made) {
        if (made->from == from && made->nameSpace == nameSpace) {
            if (shared)
                made->sharedNameSpace.store(shared, std::memory_order_relaxed);
            tables.last.store(made.get(), std::memory_order_release);
            return static_cast<const MemberTable*>(made->table);
        }
    }
    // Namespaces come from the peer (an element's namespace names its
    // object's members): tables are bounded as those made by declarations.
    if (sharedTableCount.load(std::memory_order_relaxed) >= MaxSharedTables)
        return nullptr;
    sharedTableCount.fetch_add(1, std::memory_order_relaxed);
    auto* table = new MemberTable;
    if (from) {
        table->members = from->members;
        table->lookup = from->lookup;
        table->objectChildren = from->objectChildren;
    }
    appendRows(*table, members, nameSpace);
    table->sizeHint = new std::atomic<std::size_t>(table->members.size());
    auto made = std::make_unique<RecordMembers::Tables::Made>();
    made->from = from;
    made->nameSpace = nameSpace;
    made->sharedNameSpace.store(shared, std::memory_order_relaxed);
    made->table = table;
    tables.last.store(made.get(), std::memory_order_release);
    tables.made.push_back(std::move(made));
    return table;
}

void WebServiceObjectBase::declareMembers(const RecordMembers& members)
{
    const std::size_t before = slots.size();
    const MemberTable* shared = ownTable ? nullptr : tableOf(members, table, name);
    if (shared) {
        table = shared;
    } else {
        if (!ownTable) {
            ownTable = std::make_unique<MemberTable>();
            if (table) {
                ownTable->members = table->members;
                ownTable->lookup = table->lookup;
            }
            table = ownTable.get();
        }
        appendRows(*ownTable, members, getNameSpace());
    }
    const std::size_t count = table->members.size();
    slots.resize(count);
    if (table->objectChildren == 0)
        return;
    for (std::size_t index = before; index < count; ++index) {
        const Declared& member = table->members[index];
        if (member.kind != Kind::Simple)
            slots[index].object = std::make_unique<ObjectChild>(ObjectChild{*member.info, {}, {}});
    }
}

// ---- declarations

void WebServiceObjectBase::initialize(const std::string& attributeName, std::unique_ptr<IXmlValueHolder> holder)
{
    if (findAttribute(attributeName)) {
        RUV_LOG(4, "The attribute %s has been registered", attributeName.c_str());
        return;
    }
    Attribute attribute;
    attribute.name = attributeName;
    attribute.holder = std::move(holder);
    attributes.push_back(std::move(attribute));
}

void WebServiceObjectBase::initialize(const AbsoluteXmlName& childName, std::unique_ptr<IXmlValueHolder> holder)
{
    if (!declare(childName, Kind::Simple, holder))
        RUV_LOG(4, "The element %s has been registered", childName.getKey().c_str());
}

void WebServiceObjectBase::initializeComplexChild(const AbsoluteXmlName& childName,
                                                  const WebServiceObjectFactory& factory)
{
    std::unique_ptr<IXmlValueHolder> none;
    if (!declare(childName, Kind::Complex, none)) {
        RUV_LOG(4, "The creator-function for the complex element %s has been registered",
                childName.getKey().c_str());
        return;
    }
    slots.back().object =
        std::make_unique<ObjectChild>(ObjectChild{CollectionMetaInfo{AbsoluteXmlName(), factory}, {}, {}});
}

void WebServiceObjectBase::initializeChildren(const AbsoluteXmlName& childName, const AbsoluteXmlName& itemName,
                                              const WebServiceObjectFactory& itemFactory)
{
    std::unique_ptr<IXmlValueHolder> none;
    if (!declare(childName, Kind::Collection, none)) {
        RUV_LOG(4, "The creator-function for the collection element %s has been registered",
                childName.getKey().c_str());
        return;
    }
    slots.back().object =
        std::make_unique<ObjectChild>(ObjectChild{CollectionMetaInfo{itemName, itemFactory}, {}, {}});
}

bool WebServiceObjectBase::isPredefinedAttribute(const std::string& attributeName) const
{
    return findAttribute(attributeName) != nullptr;
}

bool WebServiceObjectBase::isPredefinedSimpleChild(const AbsoluteXmlName& childName) const
{
    const std::ptrdiff_t index = find(childName, Kind::Simple);
    if (index < 0)
        return false;
    // The parser asks this as a child starts; its value, set as it ends,
    // is looked up by the same name.
    recentMember.store(std::uint32_t(index + 1), std::memory_order_relaxed);
    return true;
}

const AbsoluteXmlName* WebServiceObjectBase::nextSimpleChildNamed(const std::string& nameSpace,
                                                                  const std::string& localName) const
{
    // Declared names are unique per kind: the member found here is the one
    // a search by name would find.
    const std::uint32_t next = recentMember.load(std::memory_order_relaxed);
    if (!table || next >= slots.size())
        return nullptr;
    const Declared& member = table->members[next];
    if (member.kind != Kind::Simple || &member.name.getNameSpace() != &nameSpace || !sameShortText(member.name.getName(), localName))
        return nullptr;
    // Its value, set as it ends, is looked up by the same name.
    recentMember.store(next + 1, std::memory_order_relaxed);
    return &member.name;
}

bool WebServiceObjectBase::isPredefinedComplexChild(const AbsoluteXmlName& childName) const
{
    return find(childName, Kind::Complex) >= 0;
}

bool WebServiceObjectBase::isPredefinedCollectionOfChildren(const AbsoluteXmlName& childName) const
{
    return find(childName, Kind::Collection) >= 0;
}

void WebServiceObjectBase::getNamesOfAllPredefinedChildren(std::vector<AbsoluteXmlName>& names) const
{
    names.reserve(names.size() + slots.size());
    for (std::size_t index = 0; index < slots.size(); ++index)
        names.push_back(table->members[index].name);
}

WebServiceObjectFactory WebServiceObjectBase::getComplexChildFactory(const AbsoluteXmlName& childName) const
{
    const std::ptrdiff_t index = find(childName, Kind::Complex);
    if (index >= 0)
        return slots[std::size_t(index)].object->info.itemFactory;
    RUV_LOG(4, "No creator-function for the complex element %s has been registered", childName.getKey().c_str());
    return WebServiceObjectFactory();
}

WebServiceObjectFactory WebServiceObjectBase::getCollectionChildFactory(const AbsoluteXmlName& childName) const
{
    const std::ptrdiff_t index = find(childName, Kind::Collection);
    if (index >= 0)
        return slots[std::size_t(index)].object->info.itemFactory;
    RUV_LOG(4, "No creator-function for the collection element %s has been registered",
            childName.getKey().c_str());
    return WebServiceObjectFactory();
}

const AbsoluteXmlName* WebServiceObjectBase::getPredefinedChildNameInCollection(const AbsoluteXmlName& childName) const
{
    const std::ptrdiff_t index = find(childName, Kind::Collection);
    if (index >= 0)
        return &slots[std::size_t(index)].object->info.itemName;
    RUV_LOG(4, "No creator-function for the collection element %s has been registered",
            childName.getKey().c_str());
    return nullptr;
}

// ---- empty marks

void WebServiceObjectBase::markEmpty(const AbsoluteXmlName& childName)
{
    const std::ptrdiff_t index = find(childName, Kind::Simple);
    if (index >= 0) {
        Slot& slot = slots[std::size_t(index)];
        slot.value = WsValue();
        slot.state = State::Empty;
        return;
    }
    Undeclared& rest = undeclared();
    rest.childValues.erase(childName.getKey());
    rest.emptyChildren.insert(childName.getKey());
}

void WebServiceObjectBase::markAllSimpleChildrenEmpty()
{
    for (std::size_t index = 0; index < slots.size(); ++index) {
        Slot& slot = slots[index];
        if (table->members[index].kind == Kind::Simple && slot.state == State::Unset)
            slot.state = State::Empty;
    }
}

// ---- typed values

void WebServiceObjectBase::setValue(const std::string& attributeName, const WsValue& value)
{
    if (Attribute* attribute = findAttribute(attributeName)) {
        attribute->value = value;
        attribute->set = true;
        return;
    }
    undeclared().attributeValues[attributeName] = value;
}

void WebServiceObjectBase::setValue(const AbsoluteXmlName& childName, const WsValue& value)
{
    setValue(childName, WsValue(value));
}

void WebServiceObjectBase::setValue(const AbsoluteXmlName& childName, WsValue&& value)
{
    const std::ptrdiff_t index = find(childName, Kind::Simple);
    if (index >= 0) {
        Slot& slot = slots[std::size_t(index)];
        slot.value = std::move(value);
        slot.state = State::Set;
        return;
    }
    Undeclared& rest = undeclared();
    rest.childValues[childName.getKey()] = std::move(value);
    rest.emptyChildren.erase(childName.getKey());
}

void WebServiceObjectBase::setValue(const AbsoluteXmlName& childName, const WebServiceObjectPtr& child)
{
    if (child)
        child->changeXmlName(childName);
    const std::ptrdiff_t index = find(childName, Kind::Complex);
    if (index >= 0)
        slots[std::size_t(index)].object->child = child;
    else
        undeclared().complexChildren[childName.getKey()] = child;
}

void WebServiceObjectBase::setValue(const AbsoluteXmlName& childName, const WebServiceObjectList& items)
{
    const std::ptrdiff_t index = find(childName, Kind::Collection);
    if (index < 0)
        return;
    ObjectChild& object = *slots[std::size_t(index)].object;
    auto copy = boost::make_shared<WebServiceObjectList>(items);
    if (!object.info.itemName.isEmpty()) {
        // The serializer skips null entries; renaming them is skipped alike.
        for (const auto& item : *copy) {
            if (item)
                item->changeXmlName(object.info.itemName);
        }
    }
    object.items = copy;
}

const WsValue* WebServiceObjectBase::getValue(const std::string& attributeName) const
{
    if (const Attribute* attribute = findAttribute(attributeName))
        return attribute->set ? &attribute->value : nullptr;
    return others ? findIn(others->attributeValues, attributeName) : nullptr;
}

const WsValue* WebServiceObjectBase::getValue(const AbsoluteXmlName& childName) const
{
    const std::ptrdiff_t index = find(childName, Kind::Simple);
    if (index >= 0) {
        const Slot& slot = slots[std::size_t(index)];
        return slot.state == State::Set ? &slot.value : nullptr;
    }
    return others ? findIn(others->childValues, childName.getKey()) : nullptr;
}

WebServiceObjectPtr WebServiceObjectBase::getComplexChildValue(const AbsoluteXmlName& childName) const
{
    const std::ptrdiff_t index = find(childName, Kind::Complex);
    if (index >= 0)
        return slots[std::size_t(index)].object->child;
    const auto* child = others ? findIn(others->complexChildren, childName.getKey()) : nullptr;
    return child ? *child : WebServiceObjectPtr();
}

WebServiceObjectListPtr WebServiceObjectBase::getCollectionChildValue(const AbsoluteXmlName& childName) const
{
    const std::ptrdiff_t index = find(childName, Kind::Collection);
    return index >= 0 ? slots[std::size_t(index)].object->items : WebServiceObjectListPtr();
}

const WsValue* WebServiceObjectBase::getInternalXmlValue() const
{
    return internalValue.which() == 0 ? nullptr : &internalValue;
}

// ---- XML side

IXmlValueHolder* WebServiceObjectBase::getAttributeValue(const std::string& attributeName) const
{
    const Attribute* attribute = findAttribute(attributeName);
    return attribute && attribute->set ? attribute->holder.get() : nullptr;
}

IXmlValueHolder* WebServiceObjectBase::simpleHolder(std::size_t index) const
{
    const Slot& slot = slots[index];
    switch (slot.state) {
    case State::Unset:
        return nullptr;
    case State::Empty:
        return _EmptyXmlValue.get();
    case State::Set:
        break;
    }
    IXmlValueHolder* holder = slot.holder.load(std::memory_order_acquire);
    if (holder)
        return holder;
    const Declared& member = table->members[index];
    if (member.readField) {
        // The slot's value as a holder, made once like a bound one below.
        auto* field = new FieldValueHolder(const_cast<WebServiceObjectBase&>(*this), index);
        if (slot.holder.compare_exchange_strong(holder, field, std::memory_order_acq_rel))
            return field;
        delete field;
        return holder;
    }
    if (!member.holder) {
        RUV_LOG(4, "getChildValue: the IXmlValueHolder of %s cannot be located.", member.name.getKey().c_str());
        return nullptr;
    }
    // The shared holder bound to this object, made once; callers keep it as
    // long as the object lives.
    auto* bound = new BoundValueHolder(*member.holder, const_cast<WebServiceObjectBase&>(*this));
    if (slot.holder.compare_exchange_strong(holder, bound, std::memory_order_acq_rel))
        return bound;
    delete bound;
    return holder;
}

IXmlValueHolder* WebServiceObjectBase::getChildValue(const AbsoluteXmlName& childName) const
{
    const std::ptrdiff_t index = find(childName, Kind::Simple);
    if (index >= 0)
        return simpleHolder(std::size_t(index));
    if (!others)
        return nullptr;
    const std::string& key = childName.getKey();
    if (others->childValues.count(key)) {
        RUV_LOG(4, "getChildValue: the IXmlValueHolder of %s cannot be located.", key.c_str());
        return nullptr;
    }
    return others->emptyChildren.count(key) ? _EmptyXmlValue.get() : nullptr;
}

void WebServiceObjectBase::getNamesOfAttributes(std::vector<std::string>& names) const
{
    // In byte order, whether declared or not.
    const std::size_t first = names.size();
    for (const Attribute& attribute : attributes) {
        if (attribute.set)
            names.push_back(attribute.name);
    }
    if (others) {
        for (const auto& entry : others->attributeValues)
            names.push_back(entry.first);
    }
    if (names.size() - first > 1)
        std::sort(names.begin() + static_cast<std::ptrdiff_t>(first), names.end());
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
    Attribute* attribute = findAttribute(attributeName);
    return attribute && attribute->holder && attribute->holder->readValue(text);
}

bool WebServiceObjectBase::setChildValue(const AbsoluteXmlName& childName, const std::string& text)
{
    const std::ptrdiff_t index = find(childName, Kind::Simple);
    if (index < 0)
        return false;
    // The holder's setter looks this member up again.
    recentMember.store(std::uint32_t(index + 1), std::memory_order_relaxed);
    if (table->members[std::size_t(index)].readField)
        return readField(std::size_t(index), text);
    if (const MemberValueHolder* shared = table->members[std::size_t(index)].holder)
        return shared->readValueOf(*this, text);
    IXmlValueHolder* holder = slots[std::size_t(index)].holder.load(std::memory_order_acquire);
    return holder && holder->readValue(text);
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
    if (IXmlValueHolder* holder = getXmlValue())
        holder->readValue(text);
}

} // namespace com_pavex_ruv::data_binding
