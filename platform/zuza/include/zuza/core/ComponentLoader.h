#pragma once
// The registry of the components a loaded package exports, by bare class
// name. A package registers each of its components while it is loaded (one
// static initialiser per class) and unregisters it when it is unloaded:
//
//   static const ComponentRegistration<BackgroundService> registration(ComponentLoader::TYPE_DELEGATE);
#include <zuza/base/String.h>
#include <zuza/core/Component.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zuza::core {

class ComponentLoader {
public:
    // Type codes of the component kinds.
    static constexpr int TYPE_PAGE = 2499;
    static constexpr int TYPE_DELEGATE = 2502;
    static constexpr int TYPE_SUBSCRIBER = 2505;

    using Maker = std::unique_ptr<Component> (*)();

    static ComponentLoader& getDefault();

    // A second registration of a name replaces the first.
    void registerComponent(int typeCode, const base::String& className, Maker maker);
    void unregisterComponent(const base::String& className);

    // Platform side: a new instance of the named class, or null when no such
    // class is registered with that type code.
    std::unique_ptr<Component> createComponent(const base::String& className, int typeCode) const;
    bool hasComponent(const base::String& className, int typeCode) const;

private:
    struct Entry {
        int typeCode;
        Maker maker;
    };
    mutable std::mutex mutex;
    std::map<std::string, Entry> components;
};

// "… [with T = ns::Name; …]" (a compiler's function signature text) -> "Name".
base::String _parseName(const char* signature);

// The bare class name of T, worked out once per class.
template <class T>
class GetClassName {
public:
    static const base::String& get()
    {
        static const base::String name = _parseName(__PRETTY_FUNCTION__);
        return name;
    }
};

template <class T>
std::unique_ptr<Component> makeComponent()
{
    return std::make_unique<T>();
}

// Registers T under its bare class name for the lifetime of the object:
// a static object of a package registers while the package is loaded.
template <class T>
class ComponentRegistration {
public:
    explicit ComponentRegistration(int typeCode)
    {
        ComponentLoader::getDefault().registerComponent(typeCode, GetClassName<T>::get(), &makeComponent<T>);
    }
    ~ComponentRegistration() { ComponentLoader::getDefault().unregisterComponent(GetClassName<T>::get()); }
    ComponentRegistration(const ComponentRegistration&) = delete;
    ComponentRegistration& operator=(const ComponentRegistration&) = delete;
};

} // namespace zuza::core
