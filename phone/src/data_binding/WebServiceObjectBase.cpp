#include "data_binding/WebServiceObjectBase.h"

#include "RuvLog.h"
#include "data_binding/MetaXmlValueHolder.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <typeinfo>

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

WebServiceObjectBase::WebServiceObjectBase(const AbsoluteXmlName& name) : name(name) {}

WebServiceObjectBase::~WebServiceObjectBase() = default;

std::size_t WebServiceObjectBase::footprint() const
{
    // A holder is a small object of its own, with the allocator's overhead.
    constexpr std::size_t holderBytes = 64;
    return sizeof(WebServiceObjectBase) + members.capacity() * (sizeof(Member) + holderBytes) +
           attributes.capacity() * (sizeof(Attribute) + holderBytes);
}

void WebServiceObjectBase::clearValues()
{
    for (Member& member : members) {
        member.state = State::Unset;
        member.value = WsValue();
        if (member.object) {
            member.object->child.reset();
            member.object->items.reset();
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

WebServiceObjectBase::Member* WebServiceObjectBase::find(const AbsoluteXmlName& childName, Kind kind)
{
    const std::size_t hash = childName.hash();
    if (((declaredHashes >> (hash & 63)) & 1) == 0)
        return nullptr;
    // The members of one hash class are chained in declaration order; past
    // the first kChainedMembers the rest are searched one by one.
    for (std::uint8_t next = firstInClass[(hash >> 6) & 63]; next != 0;) {
        Member& member = members[next - 1];
        if (member.kind == kind && member.name == childName)
            return &member;
        next = member.nextInClass;
    }
    for (std::size_t index = kChainedMembers; index < members.size(); ++index) {
        Member& member = members[index];
        if (member.kind == kind && member.name == childName)
            return &member;
    }
    return nullptr;
}

const WebServiceObjectBase::Member* WebServiceObjectBase::find(const AbsoluteXmlName& childName, Kind kind) const
{
    return const_cast<WebServiceObjectBase*>(this)->find(childName, kind);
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
// How many members objects of a type declared so far, per thread: the next
// object of that type sizes its table once instead of growing it.
std::size_t& sizeHintOf(const std::type_info& type)
{
    struct Hint {
        const std::type_info* type = nullptr;
        std::size_t size = 0;
    };
    thread_local std::array<Hint, 128> hints{};
    Hint& hint = hints[std::hash<const void*>()(&type) % hints.size()];
    if (hint.type != &type)
        hint = Hint{&type, 0};
    return hint.size;
}
} // namespace

void WebServiceObjectBase::declare(Member&& member)
{
    // Called from a record's constructor: typeid names the record type.
    std::size_t& hint = sizeHintOf(typeid(*this));
    if (members.size() == members.capacity())
        members.reserve(std::max({hint, members.size() * 2, std::size_t(1)}));
    const std::size_t hash = member.name.hash();
    members.push_back(std::move(member));
    hint = std::max(hint, members.size());
    declaredHashes |= std::uint64_t(1) << (hash & 63);
    if (members.size() > kChainedMembers)
        return;
    const auto position = static_cast<std::uint8_t>(members.size());
    std::uint8_t* link = &firstInClass[(hash >> 6) & 63];
    while (*link != 0)
        link = &members[*link - 1].nextInClass;
    *link = position;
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
    if (find(childName, Kind::Simple)) {
        RUV_LOG(4, "The element %s has been registered", childName.getKey().c_str());
        return;
    }
    Member member;
    member.name = childName;
    member.holder = std::move(holder);
    declare(std::move(member));
}

void WebServiceObjectBase::initializeComplexChild(const AbsoluteXmlName& childName,
                                                  const WebServiceObjectFactory& factory)
{
    if (find(childName, Kind::Complex)) {
        RUV_LOG(4, "The creator-function for the complex element %s has been registered",
                childName.getKey().c_str());
        return;
    }
    Member member;
    member.name = childName;
    member.kind = Kind::Complex;
    member.object = std::make_unique<ObjectChild>(ObjectChild{CollectionMetaInfo{AbsoluteXmlName(), factory}, {}, {}});
    declare(std::move(member));
}

void WebServiceObjectBase::initializeChildren(const AbsoluteXmlName& childName, const AbsoluteXmlName& itemName,
                                              const WebServiceObjectFactory& itemFactory)
{
    if (find(childName, Kind::Collection)) {
        RUV_LOG(4, "The creator-function for the collection element %s has been registered",
                childName.getKey().c_str());
        return;
    }
    Member member;
    member.name = childName;
    member.kind = Kind::Collection;
    member.object = std::make_unique<ObjectChild>(ObjectChild{CollectionMetaInfo{itemName, itemFactory}, {}, {}});
    declare(std::move(member));
}

bool WebServiceObjectBase::isPredefinedAttribute(const std::string& attributeName) const
{
    return findAttribute(attributeName) != nullptr;
}

bool WebServiceObjectBase::isPredefinedSimpleChild(const AbsoluteXmlName& childName) const
{
    return find(childName, Kind::Simple) != nullptr;
}

bool WebServiceObjectBase::isPredefinedComplexChild(const AbsoluteXmlName& childName) const
{
    return find(childName, Kind::Complex) != nullptr;
}

bool WebServiceObjectBase::isPredefinedCollectionOfChildren(const AbsoluteXmlName& childName) const
{
    return find(childName, Kind::Collection) != nullptr;
}

void WebServiceObjectBase::getNamesOfAllPredefinedChildren(std::vector<AbsoluteXmlName>& names) const
{
    names.reserve(names.size() + members.size());
    for (const Member& member : members)
        names.push_back(member.name);
}

WebServiceObjectFactory WebServiceObjectBase::getComplexChildFactory(const AbsoluteXmlName& childName) const
{
    if (const Member* member = find(childName, Kind::Complex))
        return member->object->info.itemFactory;
    RUV_LOG(4, "No creator-function for the complex element %s has been registered", childName.getKey().c_str());
    return WebServiceObjectFactory();
}

WebServiceObjectFactory WebServiceObjectBase::getCollectionChildFactory(const AbsoluteXmlName& childName) const
{
    if (const Member* member = find(childName, Kind::Collection))
        return member->object->info.itemFactory;
    RUV_LOG(4, "No creator-function for the collection element %s has been registered",
            childName.getKey().c_str());
    return WebServiceObjectFactory();
}

const AbsoluteXmlName* WebServiceObjectBase::getPredefinedChildNameInCollection(const AbsoluteXmlName& childName) const
{
    if (const Member* member = find(childName, Kind::Collection))
        return &member->object->info.itemName;
    RUV_LOG(4, "No creator-function for the collection element %s has been registered",
            childName.getKey().c_str());
    return nullptr;
}

// ---- empty marks

void WebServiceObjectBase::markEmpty(const AbsoluteXmlName& childName)
{
    if (Member* member = find(childName, Kind::Simple)) {
        member->value = WsValue();
        member->state = State::Empty;
        return;
    }
    Undeclared& rest = undeclared();
    rest.childValues.erase(childName.getKey());
    rest.emptyChildren.insert(childName.getKey());
}

void WebServiceObjectBase::markAllSimpleChildrenEmpty()
{
    for (Member& member : members) {
        if (member.kind == Kind::Simple && member.state == State::Unset)
            member.state = State::Empty;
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
    if (Member* member = find(childName, Kind::Simple)) {
        member->value = std::move(value);
        member->state = State::Set;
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
    if (Member* member = find(childName, Kind::Complex))
        member->object->child = child;
    else
        undeclared().complexChildren[childName.getKey()] = child;
}

void WebServiceObjectBase::setValue(const AbsoluteXmlName& childName, const WebServiceObjectList& items)
{
    Member* member = find(childName, Kind::Collection);
    if (!member)
        return;
    auto copy = boost::make_shared<WebServiceObjectList>(items);
    if (!member->object->info.itemName.isEmpty()) {
        // The serializer skips null entries; renaming them is skipped alike.
        for (const auto& item : *copy) {
            if (item)
                item->changeXmlName(member->object->info.itemName);
        }
    }
    member->object->items = copy;
}

const WsValue* WebServiceObjectBase::getValue(const std::string& attributeName) const
{
    if (const Attribute* attribute = findAttribute(attributeName))
        return attribute->set ? &attribute->value : nullptr;
    return others ? findIn(others->attributeValues, attributeName) : nullptr;
}

const WsValue* WebServiceObjectBase::getValue(const AbsoluteXmlName& childName) const
{
    if (const Member* member = find(childName, Kind::Simple))
        return member->state == State::Set ? &member->value : nullptr;
    return others ? findIn(others->childValues, childName.getKey()) : nullptr;
}

WebServiceObjectPtr WebServiceObjectBase::getComplexChildValue(const AbsoluteXmlName& childName) const
{
    if (const Member* member = find(childName, Kind::Complex))
        return member->object->child;
    const auto* child = others ? findIn(others->complexChildren, childName.getKey()) : nullptr;
    return child ? *child : WebServiceObjectPtr();
}

WebServiceObjectListPtr WebServiceObjectBase::getCollectionChildValue(const AbsoluteXmlName& childName) const
{
    const Member* member = find(childName, Kind::Collection);
    return member ? member->object->items : WebServiceObjectListPtr();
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

IXmlValueHolder* WebServiceObjectBase::simpleHolder(const Member& member) const
{
    switch (member.state) {
    case State::Unset:
        return nullptr;
    case State::Empty:
        return _EmptyXmlValue.get();
    case State::Set:
        break;
    }
    if (!member.holder)
        RUV_LOG(4, "getChildValue: the IXmlValueHolder of %s cannot be located.", member.name.getKey().c_str());
    return member.holder.get();
}

IXmlValueHolder* WebServiceObjectBase::getChildValue(const AbsoluteXmlName& childName) const
{
    if (const Member* member = find(childName, Kind::Simple))
        return simpleHolder(*member);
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
    Member* member = find(childName, Kind::Simple);
    return member && member->holder && member->holder->readValue(text);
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
    if (contentHolder)
        contentHolder->readValue(text);
}

} // namespace com_pavex_ruv::data_binding
