#pragma once
// What a lower floor keeps of the answer a higher floor registers (a
// delegate, a maker), one slot per type. Constant-initialised, so that a
// registration from a file-scope object as the library loads finds the slot
// ready whatever the order of the library's static objects; readable from
// any thread.
#include <atomic>

template <class T>
class OBLRegisteredSlot
{
public:
    static T load() { return s_value.load(); }
    static void store(T value) { s_value.store(value); }

private:
    static constinit inline std::atomic<T> s_value{};
};
