#include "MonitorWindowFront.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* value)
{
    return Reply<T>(value, &std::free);
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const auto answer =
        reply(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property, empty when it is not set.
std::vector<uint32_t> values(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const auto answer = reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    if (!answer || answer->format != 32)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(answer.get()));
    return std::vector<uint32_t>(data, data + xcb_get_property_value_length(answer.get()) / 4);
}

std::vector<xcb_window_t> children(xcb_connection_t* connection, xcb_window_t window)
{
    const auto answer = reply(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!answer)
        return {};
    const xcb_window_t* list = xcb_query_tree_children(answer.get());
    return std::vector<xcb_window_t>(list, list + xcb_query_tree_children_length(answer.get()));
}

bool viewable(xcb_connection_t* connection, xcb_window_t window)
{
    const auto answer = reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return answer && answer->map_state == XCB_MAP_STATE_VIEWABLE;
}

struct Shown
{
    xcb_window_t topLevel; // the window itself, or the frame holding it
    xcb_window_t client;   // the window with the process's pid
};

} // namespace

bool MonitorWindowFront::bringToFront(const QList<qint64>& pids, QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (pids.isEmpty())
        return fail(QStringLiteral("the application does not run"));
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return fail(QStringLiteral("no X display: another program's window cannot be raised"));
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, &screenNumber),
                                                                                 &xcb_disconnect);
    if (!connection || xcb_connection_has_error(connection.get()))
        return fail(QStringLiteral("the X display cannot be reached"));
    xcb_connection_t* const c = connection.get();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int index = 0; index < screenNumber && screens.rem; ++index)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return fail(QStringLiteral("the X display has no such screen"));
    const xcb_window_t root = screens.data->root;

    const xcb_atom_t wmPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t activeWindow = atom(c, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t supported = atom(c, "_NET_SUPPORTED");
    const xcb_atom_t supportingCheck = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto ours = [&](xcb_window_t window) {
        const std::vector<uint32_t> pid = values(c, window, wmPid, XCB_ATOM_CARDINAL);
        return !pid.empty() && pids.contains(qint64(pid.front()));
    };

    // Bottom to top, as the server stacks them.
    std::vector<Shown> shown;
    for (const xcb_window_t top : children(c, root)) {
        if (!viewable(c, top))
            continue;
        if (ours(top)) {
            shown.push_back({top, top});
            continue;
        }
        for (const xcb_window_t inner : children(c, top)) {
            if (ours(inner) && viewable(c, inner)) {
                shown.push_back({top, inner});
                break;
            }
        }
    }
    if (shown.empty())
        return fail(QStringLiteral("the application shows no window on this display"));

    const std::vector<uint32_t> supportedAtoms = values(c, root, supported, XCB_ATOM_ATOM);
    const bool manager = !values(c, root, supportingCheck, XCB_ATOM_WINDOW).empty()
                         && std::find(supportedAtoms.begin(), supportedAtoms.end(), activeWindow)
                                != supportedAtoms.end();
    for (const Shown& window : shown) {
        if (manager) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window.client;
            message.type = activeWindow;
            message.data.data32[0] = 2; // the request comes from a pager-like program, not the application
            message.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
        } else {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c, window.topLevel, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
    }
    if (!manager)
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, shown.back().client, XCB_CURRENT_TIME);
    // A round trip: every request has reached the server before the
    // connection goes.
    const auto synced = reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!synced)
        return fail(QStringLiteral("the X display went away"));
    return true;
}
