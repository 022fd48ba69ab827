/*
 * Passes moves and resizes on to Qt's window and answers the translucency question from the
 * platform's name, going to the X server only on xcb. The answer is worked out anew on each call,
 * so it follows a compositing manager that starts or stops.
 */
#include "app/window_platform.h"

#include <QGuiApplication>
#include <QWindow>

#if MIVO_HAS_XCB
#include <QByteArray>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace mivo {

namespace {

#if MIVO_HAS_XCB
// An X11 compositing manager owns the selection _NET_WM_CM_S<screen> while it runs.
bool x11Composites() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // The first screen: the one Qt opens its windows on.
    const QByteArray name = QByteArrayLiteral("_NET_WM_CM_S0");
    // With only_if_exists set, the server creates no atom: if nobody has interned the name, it
    // answers XCB_ATOM_NONE, and no manager can own the selection.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, true, uint16_t(name.size()), name.constData()),
        nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    // The reply is null when the request fails, which counts as no owner; the caller has to free
    // it, and free() accepts null.
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}
#endif

} // namespace

bool WindowPlatform::startSystemMove(QWindow& window) {
    return window.startSystemMove();
}

bool WindowPlatform::startSystemResize(QWindow& window, Qt::Edges edges) {
    return window.startSystemResize(edges);
}

bool WindowPlatform::composites() const {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
#if MIVO_HAS_XCB
    if (platform == u"xcb")
        return x11Composites();
#endif
    return false;
}

} // namespace mivo
