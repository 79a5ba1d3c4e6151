#if MOXUI_HAVE_ATK

#include "accessibility/AtkRegistryWatch.h"

#include <gio/gio.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace moxui::accessibility {

namespace {

// The watch's state, shared by the subscription, the timeout and each call in flight.
struct Watch {
    GDBusConnection* connection = nullptr;  // one reference until the watch ends
    guint subscription = 0;
    guint timeout = 0;
    std::function<void()> listed;
    bool found = false;  // the application is listed; `listed` is about to run
};
using WatchPtr = std::shared_ptr<Watch>;

// A reference to the watch for a GLib callback's data, dropped by ReleaseWatch.
gpointer HoldWatch(const WatchPtr& watch) {
    return new WatchPtr(watch);
}

void ReleaseWatch(gpointer data) {
    delete static_cast<WatchPtr*>(data);
}

Watch& WatchOf(gpointer data) {
    return **static_cast<WatchPtr*>(data);
}

void End(Watch& watch) {
    if (watch.connection == nullptr) {
        return;
    }
    if (watch.timeout != 0) {
        g_source_remove(watch.timeout);
        watch.timeout = 0;
    }
    GDBusConnection* connection = std::exchange(watch.connection, nullptr);
    g_dbus_connection_signal_unsubscribe(connection, std::exchange(watch.subscription, 0));
    g_dbus_connection_close(connection, nullptr, nullptr, nullptr);
    g_object_unref(connection);
}

// The registry told the bridge it is listed too, at about the moment it told us, and the
// bridge sends nothing until it has read that answer. One round trip to the registry later,
// that answer is in; the bridge reads it in the loop's turn at the default priority, and
// `listed` runs at idle priority after that.
void FinishAfterRegistry(const WatchPtr& watch) {
    g_dbus_connection_call(
        watch->connection, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
        "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<WatchPtr> held(static_cast<WatchPtr*>(data));
            GVariant* reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
            if (reply != nullptr) {
                g_variant_unref(reply);
            }
            Watch& watch = **held;
            auto* listed = new std::function<void()>(std::move(watch.listed));
            End(watch);
            g_idle_add_full(
                G_PRIORITY_DEFAULT_IDLE,
                [](gpointer data) -> gboolean {
                    (*static_cast<std::function<void()>*>(data))();
                    return G_SOURCE_REMOVE;
                },
                listed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        },
        HoldWatch(watch));
}

// The registry's desktop gained an application: is its connection this process's?
void OnChildAdded(GDBusConnection* connection, const gchar*, const gchar*, const gchar*,
                  const gchar*, GVariant* parameters, gpointer data) {
    // (minor, detail1, detail2, any_data, ...): what follows any_data differs between versions;
    // any_data is the new child, (bus name, path).
    GVariant* child = nullptr;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE_TUPLE) &&
        g_variant_n_children(parameters) >= 4) {
        GVariant* anyData = g_variant_get_child_value(parameters, 3);
        if (g_variant_is_of_type(anyData, G_VARIANT_TYPE_VARIANT)) {
            child = g_variant_get_variant(anyData);
        }
        g_variant_unref(anyData);
    }
    if (child == nullptr || !g_variant_is_of_type(child, G_VARIANT_TYPE("(so)"))) {
        if (child != nullptr) {
            g_variant_unref(child);
        }
        return;
    }
    const gchar* name = nullptr;
    g_variant_get_child(child, 0, "&s", &name);
    g_dbus_connection_call(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", g_variant_new("(s)", name), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<WatchPtr> held(static_cast<WatchPtr*>(data));
            GVariant* reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
            if (reply == nullptr) {
                return;
            }
            guint32 pid = 0;
            g_variant_get(reply, "(u)", &pid);
            g_variant_unref(reply);
            Watch& watch = **held;
            if (pid != static_cast<guint32>(getpid()) || watch.connection == nullptr ||
                watch.found) {
                return;
            }
            watch.found = true;
            FinishAfterRegistry(*held);
        },
        HoldWatch(*static_cast<WatchPtr*>(data)));
    g_variant_unref(child);
}

}  // namespace

void WatchForListing(const std::string& address, std::function<void()> listed) {
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (connection == nullptr) {
        return;
    }
    const auto watch = std::make_shared<Watch>(Watch{connection, 0, 0, std::move(listed), false});
    watch->subscription = g_dbus_connection_signal_subscribe(
        connection, nullptr, "org.a11y.atspi.Event.Object", "ChildrenChanged",
        "/org/a11y/atspi/accessible/root", "add", G_DBUS_SIGNAL_FLAGS_NONE, OnChildAdded,
        HoldWatch(watch), ReleaseWatch);
    // A round trip: the bus has the subscription's match rule before the bridge registers.
    GVariant* id = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetId", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (id == nullptr) {
        End(*watch);
        return;
    }
    g_variant_unref(id);
    watch->timeout = g_timeout_add_seconds_full(
        G_PRIORITY_DEFAULT, kGiveUpSeconds,
        [](gpointer data) -> gboolean {
            Watch& watch = WatchOf(data);
            watch.timeout = 0;
            End(watch);
            return G_SOURCE_REMOVE;
        },
        HoldWatch(watch), ReleaseWatch);
}

}  // namespace moxui::accessibility

#endif  // MOXUI_HAVE_ATK
