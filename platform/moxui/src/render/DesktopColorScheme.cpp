/*
 * Answers one question, whether the desktop prefers dark colours, from two sources in turn: the
 * settings portal over D-Bus, then the GTK settings files. The portal read starts asynchronous GIO
 * calls on a main context of its own and pumps it until the callback arrives or a shared deadline
 * passes, so the caller sees a plain blocking function. Failures become an empty optional and are
 * not reported, which is what lets the next source be tried. When no source answers, the result is
 * "not dark".
 */
#include "moxui/render/DesktopColorScheme.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace moxui::render {

namespace {

// One budget for the whole portal read: connecting and up to two calls draw on the same 300 ms
// rather than getting that much each.
constexpr std::chrono::milliseconds kPortalTimeout{300};

// These deleters hand each GLib object to its own release function. A unique_ptr skips its deleter
// when it holds null, so none of them has to check for it.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct KeyFileFree {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using ConnectionPtr = std::unique_ptr<GDBusConnection, GObjectUnref>;
using CancellablePtr = std::unique_ptr<GCancellable, GObjectUnref>;
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// A private main context made the thread's default for the length of a read, so that the
// asynchronous calls below complete here and never in the host's own loop.
class PrivateContext {
public:
    // GIO delivers a callback to the context that was the thread's default when the call began, so
    // the push has to come before any asynchronous call.
    PrivateContext() : context(g_main_context_new()) {
        g_main_context_push_thread_default(context);
    }
    // Thread defaults form a stack, so this must run on the constructing thread and after any
    // later push has been popped.
    ~PrivateContext() {
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }
    // A copy would pop and unref the same context twice.
    PrivateContext(const PrivateContext&) = delete;
    PrivateContext& operator=(const PrivateContext&) = delete;

    // Runs the context until `done` or the deadline; false when the deadline came first.
    template <typename Done>
    bool RunUntil(Done done, std::chrono::steady_clock::time_point deadline) {
        // Set by the timer through its address, so the timer has to be destroyed before this
        // function returns.
        bool expired = false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A deadline already past gives a negative remainder, clamped to 0 here because the
        // unsigned cast would turn it into a very long wait.
        GSource* timer =
            g_timeout_source_new(static_cast<guint>(std::max<long long>(0, left.count())));
        g_source_set_callback(
            timer,
            [](gpointer flag) -> gboolean {
                *static_cast<bool*>(flag) = true;
                return G_SOURCE_REMOVE;
            },
            &expired, nullptr);
        g_source_attach(timer, context);
        // Testing `done` first means a finished call returns without blocking. The iteration may
        // block because the timer sits in the same context and wakes it at the deadline.
        while (!done() && !expired) {
            g_main_context_iteration(context, TRUE);
        }
        g_source_destroy(timer);
        g_source_unref(timer);
        // Asked again rather than inferred from `expired`: when the reply and the timer are
        // dispatched in the same iteration, the reply wins.
        return done();
    }

    // Runs what is ready without waiting.
    void Drain() {
        while (g_main_context_iteration(context, FALSE)) {
        }
    }

private:
    GMainContext* context;
};

// The state of one asynchronous call. Its address is the callback's user data, so it must stay in
// place until the callback has run.
struct Pending {
    bool done = false;
    GObject* result = nullptr;  // the GAsyncResult, referenced
};

// The result is only lent for the length of the callback, hence the extra reference. Whoever
// started the call passes it to the matching finish function and then releases it.
void Finished(GObject*, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    pending->result = G_OBJECT(g_object_ref(result));
    pending->done = true;
}

// Waits for `pending`; on expiry cancels and still waits for the callback, which cancelling
// brings at once, so that nothing refers to `pending` after the return.
bool Await(PrivateContext& context, Pending& pending, GCancellable* cancellable,
           std::chrono::steady_clock::time_point deadline) {
    if (context.RunUntil([&] { return pending.done; }, deadline)) {
        return true;
    }
    // A cancelled operation still completes, with an error as its result, so `result` is normally
    // set even when this returns false.
    g_cancellable_cancel(cancellable);
    context.RunUntil([&] { return pending.done; },
                     std::chrono::steady_clock::now() + std::chrono::seconds(5));
    return false;
}

// The uint32 inside however many variants the portal wrapped it in.
std::optional<std::uint32_t> InnerUint32(GVariant* value) {
    // Takes a reference of its own, so the loop can drop each layer while the caller's value stays
    // valid.
    VariantPtr held(g_variant_ref(value));
    while (g_variant_is_of_type(held.get(), G_VARIANT_TYPE_VARIANT) ||
           g_variant_is_of_type(held.get(), G_VARIANT_TYPE_TUPLE)) {
        if (g_variant_is_of_type(held.get(), G_VARIANT_TYPE_TUPLE) &&
            g_variant_n_children(held.get()) != 1) {
            return std::nullopt;
        }
        // Both getters return a new reference, taken before reset releases the outer layer. A
        // reply of the form (<<uint32 1>>) is peeled as tuple, variant, variant, and then yields
        // 1.
        held.reset(g_variant_is_of_type(held.get(), G_VARIANT_TYPE_VARIANT)
                       ? g_variant_get_variant(held.get())
                       : g_variant_get_child_value(held.get(), 0));
    }
    if (!g_variant_is_of_type(held.get(), G_VARIANT_TYPE_UINT32)) {
        return std::nullopt;
    }
    return g_variant_get_uint32(held.get());
}

// One Settings call ("ReadOne" or "Read"); its reply, or null with `unknownMethod` set when
// the portal does not have that method.
VariantPtr CallSettings(PrivateContext& context, GDBusConnection* connection, const char* method,
                        std::chrono::steady_clock::time_point deadline, bool& unknownMethod) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The time left is also passed to GDBus as the call's timeout, where -1 would mean the
    // library's default, so a spent deadline has to end here.
    if (left.count() <= 0) {
        return nullptr;
    }
    CancellablePtr cancellable(g_cancellable_new());
    Pending pending;
    g_dbus_connection_call(connection, "org.freedesktop.portal.Desktop",
                           "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                           method,
                           g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, static_cast<gint>(left.count()),
                           cancellable.get(), Finished, &pending);
    // The return value is not needed: a cancelled call also leaves a result, and finishing it
    // below turns that into an error and a null reply.
    Await(context, pending, cancellable.get(), deadline);
    if (pending.result == nullptr) {
        return nullptr;
    }
    GError* rawError = nullptr;
    VariantPtr reply(
        g_dbus_connection_call_finish(connection, G_ASYNC_RESULT(pending.result), &rawError));
    g_object_unref(pending.result);
    const ErrorPtr error(rawError);
    if (error) {
        // Null for errors raised locally, such as a cancellation or a timeout, so only an error
        // sent over the bus can set `unknownMethod`. The returned string is owned here.
        gchar* remote = g_dbus_error_get_remote_error(error.get());
        unknownMethod =
            remote != nullptr && std::string(remote) == "org.freedesktop.DBus.Error.UnknownMethod";
        g_free(remote);
    }
    return reply;
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) {
        return false;
    }
    // The length check above keeps this start inside `text`. The casts to unsigned char matter
    // because tolower is undefined for negative values, which bytes above 127 can be.
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

}  // namespace

// Empty when the bus, the portal or the value cannot be had; kNoPreference when the portal answers
// but names neither scheme. Callers can thus tell silence from an answer.
std::optional<ColorScheme> ReadPortalColorScheme(const std::string& busAddress,
                                                 std::chrono::milliseconds timeout) {
    if (busAddress.empty()) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Declared before the connection and the cancellable, so that it is destroyed after them and
    // is still the thread's default while they are released.
    PrivateContext context;
    CancellablePtr cancellable(g_cancellable_new());
    Pending connecting;
    g_dbus_connection_new_for_address(
        busAddress.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable.get(), Finished, &connecting);
    Await(context, connecting, cancellable.get(), deadline);
    if (connecting.result == nullptr) {
        return std::nullopt;
    }
    GError* rawError = nullptr;
    ConnectionPtr connection(
        g_dbus_connection_new_for_address_finish(G_ASYNC_RESULT(connecting.result), &rawError));
    g_object_unref(connecting.result);
    const ErrorPtr error(rawError);
    if (!connection) {
        return std::nullopt;
    }
    std::optional<ColorScheme> scheme;
    bool unknownMethod = false;
    VariantPtr reply = CallSettings(context, connection.get(), "ReadOne", deadline, unknownMethod);
    // The second name is tried only when the portal says it lacks the first. After a timeout or
    // another error a second call would just spend what remains of the deadline.
    if (!reply && unknownMethod) {
        reply = CallSettings(context, connection.get(), "Read", deadline, unknownMethod);
    }
    if (reply) {
        if (const std::optional<std::uint32_t> value = InnerUint32(reply.get())) {
            // 1 is dark and 2 is light; 0 and any other number count as no preference. A reply
            // without a uint32 inside leaves `scheme` empty.
            scheme = *value == 1   ? ColorScheme::kDark
                     : *value == 2 ? ColorScheme::kLight
                                   : ColorScheme::kNoPreference;
        }
    }
    // Closed here, without waiting on a bus that may hang: the connection is this read's alone.
    g_dbus_connection_close(connection.get(), nullptr, nullptr, nullptr);
    context.Drain();
    return scheme;
}

// The first folder that settles the question wins. In each file a true prefer-dark key decides at
// once, then the theme name, then a false key. So a false key with a theme named "Example-dark"
// gives true, while a gtk-4.0 file naming plain "Example" gives false and gtk-3.0 is not read. A
// missing or unreadable file, or one with neither key, passes on to the next folder.
std::optional<bool> ReadGtkPrefersDark(const std::filesystem::path& configHome) {
    for (const char* folder : {"gtk-4.0", "gtk-3.0"}) {
        const std::filesystem::path file = configHome / folder / "settings.ini";
        std::unique_ptr<GKeyFile, KeyFileFree> keys(g_key_file_new());
        if (!g_key_file_load_from_file(keys.get(), file.c_str(), G_KEY_FILE_NONE, nullptr)) {
            continue;
        }
        GError* rawError = nullptr;
        const gboolean preferDark = g_key_file_get_boolean(
            keys.get(), "Settings", "gtk-application-prefer-dark-theme", &rawError);
        // An error means the key is absent or not a boolean. Both count as unset, which keeps them
        // apart from an explicit false.
        const bool preferSet = rawError == nullptr;
        if (rawError != nullptr) {
            g_error_free(rawError);
        }
        if (preferSet && preferDark) {
            return true;
        }
        gchar* rawName = g_key_file_get_string(keys.get(), "Settings", "gtk-theme-name", nullptr);
        if (rawName != nullptr) {
            const std::string name = rawName;
            g_free(rawName);
            return EndsWithNoCase(name, "-dark") || EndsWithNoCase(name, ":dark");
        }
        if (preferSet) {
            return false;
        }
    }
    return std::nullopt;
}

// A portal answer of light ends the search as firmly as dark does; only no preference or no answer
// leads on to the GTK files.
bool DesktopPrefersDark() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (const auto scheme = ReadPortalColorScheme(bus != nullptr ? bus : "", kPortalTimeout);
        scheme && *scheme != ColorScheme::kNoPreference) {
        return *scheme == ColorScheme::kDark;
    }
    std::filesystem::path configHome;
    // A relative XDG_CONFIG_HOME is ignored, as the base directory specification asks, and HOME is
    // used as if it were unset.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
        configHome = config;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        configHome = std::filesystem::path(home) / ".config";
    } else {
        return false;
    }
    return ReadGtkPrefersDark(configHome).value_or(false);
}

}  // namespace moxui::render
