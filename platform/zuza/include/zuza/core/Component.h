#pragma once
// Base of everything a package exports to the platform: pages, delegates
// (background components) and subscribers. The platform creates components
// through the makers registered with the component loader and destroys them
// when they end.
namespace zuza::core {

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
};

} // namespace zuza::core
