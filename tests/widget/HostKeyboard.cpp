/*
 * Types one key into another process's window over an X connection of its own. The key name
 * becomes a keysym, the process id a top-level window and the keysym a key code; each lookup can
 * end the call with an error text before the focus moves or an event is sent. The helpers in the
 * unnamed namespace wait for their replies and free them, and report a missing reply as nothing
 * found.
 */
#include "HostKeyboard.h"

#include <QScopeGuard>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// The 1 asks for an existing atom only, so a name no client has interned gives XCB_ATOM_NONE
// instead of a new atom.
xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The mapped top-level window whose _NET_WM_PID is `pid`.
std::optional<xcb_window_t> windowOf(xcb_connection_t *connection, xcb_window_t root, qint64 pid)
{
    const xcb_atom_t pidAtom = atomNamed(connection, "_NET_WM_PID");
    // Only the root's direct children are looked at, not windows nested inside them.
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree)
        return std::nullopt;
    const auto freeTree = qScopeGuard([tree] { std::free(tree); });
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_property_reply_t *property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr);
        // Either reply is null if the window went away after the tree was read, so both are tested
        // before use. The id must be one 32-bit value, 4 bytes long.
        const bool found = property && xcb_get_property_value_length(property) == 4 && attributes
            && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && *static_cast<const uint32_t *>(xcb_get_property_value(property)) == uint32_t(pid);
        std::free(property);
        std::free(attributes);
        if (found)
            return children[i];
    }
    return std::nullopt;
}

// The key code that gives `keysym` without a modifier in the server's keyboard map.
std::optional<xcb_keycode_t> keycodeOf(xcb_connection_t *connection, uint32_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // The protocol keeps key codes within 8 to 255, so the count is at most 248 and fits the
    // request's 8-bit field.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(count)), nullptr);
    if (!mapping)
        return std::nullopt;
    const auto freeMapping = qScopeGuard([mapping] { std::free(mapping); });
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    for (int i = 0; i < count; ++i) {
        // The map is a flat table with `perCode` keysyms for each key code, the first being the
        // one without a modifier. With a lowest code of 8 and 7 keysyms per code, i = 2 reads
        // index 14 and stands for code 10.
        if (perCode > 0 && keysyms[i * perCode] == keysym)
            return xcb_keycode_t(setup->min_keycode + i);
    }
    return std::nullopt;
}

} // namespace

bool typeIntoWindowOf(qint64 pid, const QString &key, QString *error)
{
    const bool shift = key.startsWith(QLatin1String("Shift+"));
    const QString name = shift ? key.mid(6) : key;
    uint32_t keysym = 0;
    if (name == QLatin1String("Menu"))
        keysym = 0xff67;   // XK_Menu
    else if (name == QLatin1String("F10"))
        keysym = 0xffc7;   // XK_F10
    else {
        *error = QStringLiteral("no key named %1").arg(key);
        return false;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, and that too must be released, so the
    // guard stands before the error check.
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    if (xcb_connection_has_error(connection)) {
        *error = QStringLiteral("no X server");
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::optional<xcb_window_t> window = windowOf(connection, root, pid);
    if (!window) {
        *error = QStringLiteral("process %1 shows no window").arg(pid);
        return false;
    }
    const std::optional<xcb_keycode_t> keycode = keycodeOf(connection, keysym);
    if (!keycode) {
        *error = QStringLiteral("the keyboard has no %1 key").arg(name);
        return false;
    }
    // The server refuses the focus to a window that is not viewable, which is why windowOf accepts
    // only viewable ones.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, *window, XCB_CURRENT_TIME);
    // XCB gives press and release the same layout, so one struct serves both.
    for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = *keycode;
        event.time = XCB_CURRENT_TIME;
        event.root = root;
        event.event = *window;
        event.child = XCB_NONE;
        event.event_x = event.root_x = 10;
        event.event_y = event.root_y = 10;
        // Shift is only a flag in the event: no press of the Shift key itself is sent.
        event.state = shift ? uint16_t(XCB_MOD_MASK_SHIFT) : uint16_t(0);
        event.same_screen = 1;
        xcb_send_event(connection, 0, *window, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char *>(&event));
    }
    // A round trip: the server has taken both events once it answers.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // True means the server took the events, not that the program has acted on them.
    return true;
}
