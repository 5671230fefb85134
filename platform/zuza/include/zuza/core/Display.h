#pragma once
// The phone's default display. The library only keeps it and hands it on.
namespace zuza::core {

class Display {
public:
    virtual ~Display() = default;
};

} // namespace zuza::core
