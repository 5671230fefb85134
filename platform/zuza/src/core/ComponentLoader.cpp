#include "zuza/core/ComponentLoader.h"

#include <cstring>

namespace zuza::core {

ComponentLoader& ComponentLoader::getDefault()
{
    static ComponentLoader instance;
    return instance;
}

void ComponentLoader::registerComponent(int typeCode, const base::String& className, Maker maker)
{
    if (className.isEmpty() || !maker)
        return;
    std::lock_guard lock(mutex);
    components[className.string()] = {typeCode, maker};
}

void ComponentLoader::unregisterComponent(const base::String& className)
{
    std::lock_guard lock(mutex);
    components.erase(className.string());
}

std::unique_ptr<Component> ComponentLoader::createComponent(const base::String& className, int typeCode) const
{
    Maker maker = nullptr;
    {
        std::lock_guard lock(mutex);
        const auto found = components.find(className.string());
        if (found == components.end() || found->second.typeCode != typeCode)
            return nullptr;
        maker = found->second.maker;
    }
    return maker();
}

bool ComponentLoader::hasComponent(const base::String& className, int typeCode) const
{
    std::lock_guard lock(mutex);
    const auto found = components.find(className.string());
    return found != components.end() && found->second.typeCode == typeCode;
}

base::String _parseName(const char* signature)
{
    std::string text = signature ? signature : "";
    const auto with = text.find("T = ");
    if (with == std::string::npos)
        return base::String();
    text.erase(0, with + 4);
    const auto end = text.find_first_of(";]");
    if (end != std::string::npos)
        text.erase(end);
    // Template arguments of T itself are not part of its bare name.
    const auto angle = text.find('<');
    if (angle != std::string::npos)
        text.erase(angle);
    const auto scope = text.rfind("::");
    if (scope != std::string::npos)
        text.erase(0, scope + 2);
    return base::String(text);
}

} // namespace zuza::core
