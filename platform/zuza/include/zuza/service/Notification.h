#pragma once
// A notification as a component fills it in; the platform only shows it.
#include <zuza/base/String.h>

#include <cstdint>

namespace zuza::service {

class Notification {
public:
    void setDefaults(int value) { defaults = value; }
    void setFlags(int value) { flags = value; }
    void setTicketText(const base::String& text) { ticketText = text; }
    void setWhen(int64_t millis) { when = millis; }
    void setContentTitle(const base::String& text) { contentTitle = text; }
    void setContentText(const base::String& text) { contentText = text; }

private:
    int defaults = 0;
    int flags = 0;
    base::String ticketText;
    int64_t when = 0;
    base::String contentTitle;
    base::String contentText;
};

} // namespace zuza::service
