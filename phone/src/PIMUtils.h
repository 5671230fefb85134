#pragma once
#include <string>

namespace com_pavex_ruv {

class PIMUtils {
public:
    virtual ~PIMUtils() = default;
    // The current time in GMT as "YYYY-MM-DD hh:mm:ss".
    static std::string getCurrentTime();
};

} // namespace com_pavex_ruv
