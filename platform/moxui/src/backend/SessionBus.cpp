#include "backend/SessionBus.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>

namespace moxui::backend {

namespace {

// An address no D-Bus client can connect to: its transport does not exist, so a connection
// to it fails at once rather than after a timeout.
constexpr const char* kNoBus = "tessel-no-bus:";

struct Attempt {
    GDBusConnection* connection = nullptr;
    bool finished = false;
};

void Connected(GObject*, GAsyncResult* result, gpointer data) {
    auto* attempt = static_cast<Attempt*>(data);
    attempt->connection = g_dbus_connection_new_for_address_finish(result, nullptr);
    attempt->finished = true;
}

gboolean TimeUp(gpointer cancellable) {
    g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
    return G_SOURCE_REMOVE;
}

}  // namespace

std::string SessionBusAddress() {
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (named != nullptr && *named != '\0') {
        return named;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return {};
    }
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
        return {};
    }
    return "unix:path=" + socket;
}

bool BusAnswersWithin(const std::string& address, std::chrono::milliseconds patience) {
    // On a main context of its own, so the application's default context (which a toolkit
    // host runs) sees none of it.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable* cancellable = g_cancellable_new();
    Attempt attempt;
    g_dbus_connection_new_for_address(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, Connected, &attempt);
    GSource* timer = g_timeout_source_new(static_cast<guint>(patience.count()));
    g_source_set_callback(timer, TimeUp, cancellable, nullptr);
    g_source_attach(timer, context);
    // Cancelled when the time is up, the attempt finishes soon after; it is waited for so that
    // nothing of it outlives the call.
    while (!attempt.finished) {
        g_main_context_iteration(context, TRUE);
    }
    g_source_destroy(timer);
    g_source_unref(timer);
    const bool answered = attempt.connection != nullptr;
    if (answered) {
        g_dbus_connection_close_sync(attempt.connection, nullptr, nullptr);
        g_object_unref(attempt.connection);
    }
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
    // Whatever the connection's worker still has queued for this context runs here.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_unref(context);
    return answered;
}

SilentSessionBusHidden::SilentSessionBusHidden(bool absentToo) {
    const std::string bus = SessionBusAddress();
    // Long enough for a loaded desktop's bus; a silent one is not waited for longer.
    if (bus.empty() ? !absentToo : BusAnswersWithin(bus, std::chrono::seconds(3))) {
        return;
    }
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    hadAddress = named != nullptr;
    if (hadAddress) {
        address = named;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1);
    hidden = true;
}

SilentSessionBusHidden::~SilentSessionBusHidden() {
    if (!hidden) {
        return;
    }
    if (hadAddress) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

}  // namespace moxui::backend
