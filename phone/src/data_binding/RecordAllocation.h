#pragma once
// A record made by its type's factory gets the room for its members' slots
// in the block that holds the object and its count: a parsed body makes
// thousands of records, and one block each instead of two halves the
// allocator's work and keeps a record's parts side by side.
//
// The allocator offers the room (per thread) while the object is being
// constructed; the record's base takes it, when the object lies inside the
// block, before any member is declared. The factory withdraws the offer once
// the object is made, taken or not.
#include <boost/smart_ptr/make_shared.hpp>

#include <atomic>
#include <cstddef>
#include <new>
#include <utility>

namespace com_pavex_ruv::data_binding {

class IWebServiceObject;

void offerSlotRoom(const void* block, const void* objectEnd, std::size_t roomBytes) noexcept;
void withdrawSlotRoom() noexcept;
// The room an object of the same type as this one will want: its slots'
// bytes (0: none, or not one of our records).
std::size_t slotRoomOf(const IWebServiceObject& object) noexcept;

// Allocates the object (with its count) and, after it, roomBytes of room.
template <class U>
class RecordAllocator {
public:
    using value_type = U;

    explicit RecordAllocator(std::size_t roomBytes) noexcept : roomBytes(roomBytes) {}
    template <class V>
    RecordAllocator(const RecordAllocator<V>& other) noexcept : roomBytes(other.roomBytes)
    {
    }

    U* allocate(std::size_t count)
    {
        static_assert(alignof(U) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        constexpr std::size_t align = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
        const std::size_t objectBytes = (count * sizeof(U) + align - 1) / align * align;
        void* block = ::operator new(objectBytes + roomBytes);
        offerSlotRoom(block, static_cast<char*>(block) + objectBytes, roomBytes);
        return static_cast<U*>(block);
    }
    void deallocate(U* block, std::size_t) noexcept { ::operator delete(block); }

    template <class V>
    bool operator==(const RecordAllocator<V>& other) const noexcept
    {
        return roomBytes == other.roomBytes;
    }
    template <class V>
    bool operator!=(const RecordAllocator<V>& other) const noexcept
    {
        return roomBytes != other.roomBytes;
    }

    std::size_t roomBytes;
};

// The object of type T, with the room its type's objects wanted last.
template <class T, class... Args>
boost::shared_ptr<T> makeRecord(std::atomic<std::size_t>& typeRoom, Args&&... args)
{
    const std::size_t room = typeRoom.load(std::memory_order_relaxed);
    boost::shared_ptr<T> object;
    if (room == 0) {
        object = boost::make_shared<T>(std::forward<Args>(args)...);
    } else {
        struct Withdraw {
            ~Withdraw() { withdrawSlotRoom(); }
        } withdraw;
        object = boost::allocate_shared<T>(RecordAllocator<T>(room), std::forward<Args>(args)...);
    }
    const std::size_t wanted = slotRoomOf(*object);
    if (wanted != room)
        typeRoom.store(wanted, std::memory_order_relaxed);
    return object;
}

} // namespace com_pavex_ruv::data_binding
