#pragma once
// One moment; made without arguments it is now by the platform's clock.
#include <cstdint>

namespace zuza::locale {

class Date {
public:
    Date();
    explicit Date(int64_t millis) : millis(millis) {}

    int64_t getTime() const { return millis; }

private:
    int64_t millis;
};

} // namespace zuza::locale
