#pragma once
// The phone's default sounds by kind, kept as the system settings
// "ringtone", "notification_sound" and "alarm_alert" in
// data/system/settings/system.prop of the phone root.
namespace zuza::core {
class Context;
}
namespace zuza::net {
class Uri;
}

namespace zuza::media {

class RingtoneManager {
public:
    enum types { TYPE_RINGTONE = 1, TYPE_NOTIFICATION = 2, TYPE_ALARM = 4, TYPE_ALL = 7 };

    // The empty URI when none is set or the kind is unknown.
    static net::Uri getActualDefaultRingtoneUri(core::Context* context, int type);
    static void setActualDefaultRingtoneUri(core::Context* context, int type, const net::Uri& uri);
};

} // namespace zuza::media
