#pragma once
// Process-wide shared objects (the `shared<Class>()` accessors): made on first
// use, replaceable and resettable by tests, destroyed at quit in the reverse
// order of their making, so that an object made later (which may use an
// earlier one) goes first.
#include <memory>
#include <mutex>

class OBLSingletons
{
public:
    OBLSingletons() = delete;

    // Resets every filled slot, the most recently filled first; objects made
    // while this runs are destroyed as well. Called at quit and between test
    // cases, when no thread of the objects' own uses them any more.
    static void destroyAll();

    // Used by OBLSingleton: the slot's reset runs at the next destroyAll().
    static void filled(void (*reset)());
};

// A class opts in with
//     static std::shared_ptr<T> sharedT() { return OBLSingleton<T>::instance(); }
// An object is made with T::makeSingleton() when T declares it (an abstract
// class picks its concrete default there), else with std::make_shared<T>().
template<class T>
class OBLSingleton
{
public:
    OBLSingleton() = delete;

    static std::shared_ptr<T> instance()
    {
        Slot& s = slot();
        if (std::shared_ptr<T> existing = current(s))
            return existing;
        // Made outside the slot's lock, one maker at a time: a caller may
        // later hold a lock that the object's own construction takes, and
        // then only the slot's lock is taken to read it.
        const std::scoped_lock making(s.makeMutex);
        if (std::shared_ptr<T> existing = current(s))
            return existing;
        std::shared_ptr<T> made = make();
        const std::scoped_lock lock(s.mutex);
        if (!s.object) {
            s.object = std::move(made);
            OBLSingletons::filled(&reset);
        }
        return s.object;
    }

    // The object when one was made, without making one (the quit stops
    // what runs, and makes nothing to stop).
    static std::shared_ptr<T> existing() { return current(slot()); }
    // Tests put a double in place of the shared object.
    static void replace(std::shared_ptr<T> object)
    {
        Slot& s = slot();
        {
            const std::scoped_lock lock(s.mutex);
            std::swap(s.object, object);
            if (s.object)
                OBLSingletons::filled(&reset);
        }
        // The one replaced is released outside the lock: its destructor may
        // reach other shared objects.
    }

    // A shared object that runs threads of its own (a queue's workers) stops
    // them as the slot lets it go: a late reference elsewhere (an operation's
    // end still on its way to the main thread) may keep the object itself a
    // while longer, and its threads must not outlive the quit with it.
    static void reset()
    {
        if constexpr (requires(T& object) { object.stopForGood(); }) {
            if (const std::shared_ptr<T> object = existing())
                object->stopForGood();
        }
        replace(nullptr);
    }

private:
    struct Slot
    {
        std::mutex makeMutex; // one maker at a time
        std::mutex mutex;     // guards object, never held while making
        std::shared_ptr<T> object;
    };

    static std::shared_ptr<T> current(Slot& s)
    {
        const std::scoped_lock lock(s.mutex);
        return s.object;
    }

    static Slot& slot()
    {
        static Slot s;
        return s;
    }

    static std::shared_ptr<T> make()
    {
        if constexpr (requires { T::makeSingleton(); })
            return T::makeSingleton();
        else
            return std::make_shared<T>();
    }
};
