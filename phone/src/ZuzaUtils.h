#pragma once
// Start, stop and running test of the library's background component, and
// the volume helpers (lasting volume identifiers, volume state texts),
// through the phone platform.
namespace zuza::base {
class String;
}
namespace zuza::core {
class Context;
}

namespace com_pavex_ruv {

class ZuzaUtils {
public:
    static constexpr const char* ACTION_START_SERVER = "com.pavex.ruv.pavexconnect.START_SERVER";
    static constexpr const char* ACTION_STOP_SERVER = "com.pavex.ruv.pavexconnect.STOP_SERVER";

    // Always sends the start demand to the named component.
    static void startService(zuza::core::Context* context, const zuza::base::String& className);
    // Sends the stop demand only while the component runs.
    static void stopService(zuza::core::Context* context, const zuza::base::String& className);
    // A component of that class runs in this process.
    static bool isServiceRunning(zuza::core::Context* context, const zuza::base::String& className);

    // "mounted" and "mounted_ro".
    static bool isMountedState(const zuza::base::String& state);
    // Anything but "bad_removal" and "removed".
    static bool isMountable(const zuza::base::String& state);
    // The identifier in the marker file at the volume's root ("pmdsdcid",
    // else ".pmdsdcid"), created with a new UUID when missing or empty. A
    // volume whose marker can be neither read nor written gets a name-based
    // (SHA-1) UUID of its root path: the same on every call.
    static zuza::base::String readOrCreateVolumeId(const zuza::base::String& rootPath);
};

} // namespace com_pavex_ruv
