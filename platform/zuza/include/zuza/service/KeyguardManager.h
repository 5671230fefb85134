#pragma once
// The state of the lock screen.
namespace zuza::core {
class Context;
}

namespace zuza::service {

class KeyguardManager {
public:
    explicit KeyguardManager(core::Context* context) : context(context) {}

    bool isLocked() const;
    // Locked with a PIN, pattern or password.
    bool isSecure() const;

private:
    core::Context* context;
};

} // namespace zuza::service
