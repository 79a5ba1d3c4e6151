#include <cstdlib>
#include <cstring>

#include "accessibility/AccessibilityHooks.h"
#include "moxui/accessibility/Accessibility.h"

#if MOXUI_HAVE_ATK

#include <atk-bridge.h>
#include <atk/atk.h>
#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "accessibility/AtkHostRoot.h"
#include "accessibility/AtkObjects.h"
#include "accessibility/AtkRegistryWatch.h"
#include "backend/SessionBus.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/ui/OS_Window.h"

// GLib's type macros cast between function types by design.
#pragma GCC diagnostic ignored "-Wcast-function-type"

namespace moxui::accessibility {

namespace {

// The toolkit's side of ATK for the whole process: the root, one object per node a client
// asked for, the windows being run. Made once and kept until the process exits, as the ATK
// bridge it serves is.
class Bridge final : public AccessibilityHooks {
public:
    // `applicationRoot`: the toolkit's own, or the host toolkit's (see AtkHostRoot.h).
    Bridge(AtkObject* applicationRoot, bool ownApplication)
        : root(applicationRoot), own(ownApplication) {}

    // Whether the root is the toolkit's own application, registered by its own bridge.
    bool OwnsApplication() const { return own; }

    AtkObject* GetRootObject() const { return root; }
    const std::vector<ui::OS_Window*>& GetWindows() const { return windows; }

    AtkObject* ObjectFor(ui::UI_Node& node) {
        if (AtkObject* known = Peek(&node)) {
            return known;
        }
        AtkObject* object = MakeNodeObject(node);
        objects.emplace(&node, object);
        return object;
    }

    AtkObject* Peek(const ui::UI_Node* node) const {
        const auto found = objects.find(node);
        return found == objects.end() ? nullptr : found->second;
    }

    void Opened(ui::OS_Window& window) {
        if (!windows.empty()) {
            g_signal_emit_by_name(ObjectFor(*windows.back()), "deactivate");
        }
        windows.push_back(&window);
        AtkObject* object = ObjectFor(window);
        g_signal_emit_by_name(root, "children-changed::add",
                              guint(CountHostChildren()) + guint(windows.size() - 1), object);
        NotifyStates(object);
        g_signal_emit_by_name(object, "create");
        g_signal_emit_by_name(object, "activate");
        atk_object_notify_state_change(object, ATK_STATE_ACTIVE, TRUE);
        FocusChanged(window, window.UI_GetFocus());
    }

    // The registry has listed the application: clients hear from now on. The windows open now
    // are announced again as they were on opening (see AtkRegistryWatch.h).
    void Listed() {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            AtkObject* object = ObjectFor(*windows[i]);
            g_signal_emit_by_name(root, "children-changed::add",
                                  guint(CountHostChildren()) + guint(i), object);
            g_signal_emit_by_name(object, "create");
        }
        if (windows.empty()) {
            return;
        }
        // A reader presents the activated window with its focused control; the focus is not
        // announced a second time, as a client that heard it would hear the focus move.
        AtkObject* active = ObjectFor(*windows.back());
        g_signal_emit_by_name(active, "activate");
        atk_object_notify_state_change(active, ATK_STATE_ACTIVE, TRUE);
    }

    void Closed(ui::OS_Window& window) {
        const auto found = std::find(windows.begin(), windows.end(), &window);
        if (found == windows.end()) {
            return;
        }
        const auto index = guint(CountHostChildren()) + guint(found - windows.begin());
        AtkObject* object = ObjectFor(window);
        g_signal_emit_by_name(object, "deactivate");
        atk_object_notify_state_change(object, ATK_STATE_ACTIVE, FALSE);
        g_signal_emit_by_name(object, "destroy");
        windows.erase(found);
        NotifyStates(object);
        g_signal_emit_by_name(root, "children-changed::remove", index, object);
        focused.erase(&window);
        if (!windows.empty()) {
            g_signal_emit_by_name(ObjectFor(*windows.back()), "activate");
        }
    }

    void NodeGone(const ui::UI_Node& node) override {
        const auto found = objects.find(&node);
        if (found != objects.end()) {
            AtkObject* object = found->second;
            objects.erase(found);
            MakeDefunct(object);
            g_object_unref(object);
        }
        for (auto it = focused.begin(); it != focused.end();) {
            it = it->first == &node || it->second == &node ? focused.erase(it) : std::next(it);
        }
    }

    void ChildAdded(ui::UI_Node& parent, ui::UI_Node& child) override {
        AtkObject* parentObject = Peek(&parent);
        if (parentObject == nullptr || NodeOfObject(parentObject) == nullptr ||
            KindOfNode(parent) == NodeKind::kTree || KindOfNode(parent) == NodeKind::kCombo) {
            return;
        }
        g_signal_emit_by_name(parentObject, "children-changed::add",
                              guint(parent.GetChildren().size() - 1), ObjectFor(child));
    }

    void ChildRemoved(ui::UI_Node& parent, ui::UI_Node& child) override {
        AtkObject* parentObject = Peek(&parent);
        AtkObject* childObject = Peek(&child);
        if (parentObject != nullptr && childObject != nullptr) {
            g_signal_emit_by_name(parentObject, "children-changed::remove", G_MAXUINT, childObject);
        }
    }

    void StatesChanged(ui::UI_Node& node) override {
        if (AtkObject* object = Peek(&node)) {
            NotifyStates(object);
        }
    }

    void FocusChanged(ui::OS_Window& window, ui::UI_Node* focus) override {
        if (std::find(windows.begin(), windows.end(), &window) == windows.end()) {
            return;  // announced when the window opens
        }
        ui::UI_Node*& last = focused[&window];
        if (last == focus) {
            return;
        }
        if (AtkObject* old = Peek(last)) {
            atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
        }
        last = focus;
        if (focus != nullptr) {
            AtkObject* object = ObjectFor(*focus);
            atk_object_notify_state_change(object, ATK_STATE_FOCUSED, TRUE);
            if (KindOfNode(*focus) == NodeKind::kTree) {
                TreeFocusRowChanged(object);
            }
        }
    }

    void TextChanged(ui::UI_Node& node) override {
        if (AtkObject* object = Peek(&node)) {
            NotifyTextChanged(object);
        }
        // The nodes this label names are renamed with it.
        if (node.GetID().empty()) {
            return;
        }
        for (const auto& [named, object] : objects) {
            if (named->GetAccessibleLabelID() == node.GetID() &&
                named->GetWindow() == node.GetWindow()) {
                g_object_notify(G_OBJECT(object), "accessible-name");
            }
        }
    }

    void ValueChanged(ui::UI_Node& node) override {
        if (AtkObject* object = Peek(&node)) {
            NotifyValueChanged(object);
        }
    }

private:
    AtkObject* root;
    bool own;
    std::unordered_map<const ui::UI_Node*, AtkObject*> objects;  // one reference each
    std::vector<ui::OS_Window*> windows;                         // innermost last
    std::map<const ui::OS_Window*, ui::UI_Node*> focused;        // as last announced
};

Bridge* bridge = nullptr;  // made once, never deleted: ATK keeps its root until exit

// kLocal: objects for tests, no bus; kOff: no bus, or it would not connect.
enum class Mode { kUnset, kOff, kLocal, kConnected };
std::atomic<Mode> mode{Mode::kUnset};  // read by WakeUpWait on any thread

// ---- The toolkit's AtkUtil: root, names and the bridge's event listeners ------------------------

struct ListenerHook {
    guint signal;
    gulong hook;
};
std::map<guint, ListenerHook>& Listeners() {
    static std::map<guint, ListenerHook> listeners;
    return listeners;
}

AtkObject* UtilGetRoot() {
    return bridge->GetRootObject();
}

const gchar* UtilGetToolkitName() {
    return "moxui";
}

const gchar* UtilGetToolkitVersion() {
    return "1.0";
}

// The type an event name's middle part names ("Gtk:AtkObject:state-change" names AtkObject),
// made ready so that its signals can be found.
GType EventType(const char* name) {
    const GType type = g_type_from_name(name);
    if (type == 0) {
        return 0;
    }
    if (G_TYPE_IS_INTERFACE(type)) {
        g_type_default_interface_ref(type);
    } else if (G_TYPE_IS_CLASSED(type)) {
        g_type_class_ref(type);
    }
    return type;
}

// "Toolkit:Type:signal[:detail]", or "window:signal" for the window signals.
guint UtilAddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
    gchar** parts = g_strsplit(eventType, ":", 4);
    const guint count = g_strv_length(parts);
    GType type = 0;
    const char* signalName = nullptr;
    const char* detail = nullptr;
    if (count == 2 && std::strcmp(parts[0], "window") == 0) {
        type = EventType("AtkWindow");
        signalName = parts[1];
    } else if (count >= 3) {
        type = EventType(parts[1]);
        signalName = parts[2];
        detail = count == 4 ? parts[3] : nullptr;
    }
    const guint signal = type != 0 ? g_signal_lookup(signalName, type) : 0;
    guint id = 0;
    if (signal != 0) {
        const GQuark quark = detail != nullptr ? g_quark_from_string(detail) : 0;
        const gulong hook = g_signal_add_emission_hook(signal, quark, listener, nullptr, nullptr);
        static guint next = 0;
        id = ++next;
        Listeners()[id] = {signal, hook};
    }
    g_strfreev(parts);
    return id;
}

void UtilRemoveGlobalEventListener(guint id) {
    const auto found = Listeners().find(id);
    if (found != Listeners().end()) {
        g_signal_remove_emission_hook(found->second.signal, found->second.hook);
        Listeners().erase(found);
    }
}

guint UtilAddKeyEventListener(AtkKeySnoopFunc, gpointer) {
    return 0;  // keys are not offered to clients
}

void UtilRemoveKeyEventListener(guint) {}

struct MoxUtil {
    AtkUtil parent;
};
struct MoxUtilClass {
    AtkUtilClass parent;
};

G_DEFINE_TYPE(MoxUtil, mox_util, ATK_TYPE_UTIL)

void mox_util_init(MoxUtil*) {}

// ATK asks the class of AtkUtil itself for the root and the listeners, so the toolkit's
// answers go there as well as into its own class.
void InstallUtil(AtkUtilClass* util) {
    util->get_root = UtilGetRoot;
    util->get_toolkit_name = UtilGetToolkitName;
    util->get_toolkit_version = UtilGetToolkitVersion;
    util->add_global_event_listener = UtilAddGlobalEventListener;
    util->remove_global_event_listener = UtilRemoveGlobalEventListener;
    util->add_key_event_listener = UtilAddKeyEventListener;
    util->remove_key_event_listener = UtilRemoveKeyEventListener;
}

void mox_util_class_init(MoxUtilClass* klass) {
    InstallUtil(ATK_UTIL_CLASS(klass));
    InstallUtil(ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL)));
}

void SetUpToolkit() {
    if (bridge != nullptr) {
        return;
    }
    // Inside a host whose toolkit has ATK and its bridge set up already (GTK), the dialogs
    // join its application: its AtkUtil, listeners and root stay as they are.
    if (HostToolkitPresent()) {
        if (AtkObject* hostRoot = atk_get_root()) {
            JoinHostRoot(hostRoot);
            bridge = new Bridge(hostRoot, false);
            return;
        }
    }
    bridge = new Bridge(MakeRootObject(), true);
    g_type_class_ref(mox_util_get_type());
}

bool SwitchedOff() {
    const char* value = std::getenv("TESSEL_ACCESSIBILITY");
    return value != nullptr && std::strcmp(value, "0") == 0;
}

bool SomeBusIsNamed() {
    for (const char* name : {"AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

// How long the check of the bus may take before the toolkit goes on without it.
constexpr gint kBusCheckMilliseconds = 3000;

// The address of an accessibility bus that answers: the one AT_SPI_BUS_ADDRESS names, else the
// one the session bus gives (its org.a11y.Bus service starts it on demand); empty without one.
// Asked on a connection of its own, closed again, so that a bus that is not there fails here,
// quietly, rather than in the bridge's start.
std::optional<std::string> AccessibilityBusAddress() {
    const char* direct = std::getenv("AT_SPI_BUS_ADDRESS");
    const bool named = direct != nullptr && *direct != '\0';
    const char* address = named ? direct : std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The connection below waits without a deadline: a bus that never answers is found first.
    if (!backend::BusAnswersWithin(address, std::chrono::milliseconds(kBusCheckMilliseconds))) {
        return std::nullopt;
    }
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (connection == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    std::optional<std::string> found;
    if (named) {
        found = direct;
    } else {
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
            G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kBusCheckMilliseconds, nullptr, &error);
        if (reply != nullptr) {
            const gchar* given = nullptr;
            g_variant_get(reply, "(&s)", &given);
            found = given;
            g_variant_unref(reply);
        }
        g_clear_error(&error);
    }
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    return found;
}

void DropMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// The bridge's start without a usable bus fails with warnings of its own; the toolkit then
// runs as it does without the bridge, which needs no warning.
bool ConnectQuietly() {
    const GLogFunc previous = g_log_set_default_handler(DropMessage, nullptr);
    const int failed = atk_bridge_adaptor_init(nullptr, nullptr);
    g_log_set_default_handler(previous, nullptr);
    return failed == 0;
}

// ATK checks the range an assistive client asks the extents of before it asks our object, and
// says so on stderr when it is empty, reversed or negative: a mistake of the client's, on the
// host's stderr. Those lines alone are dropped; any other message of ATK's is shown as ever.
void DropClientRangeMistakes(const gchar* domain, GLogLevelFlags level, const gchar* message,
                             gpointer) {
    if (message != nullptr && std::strstr(message, "atk_text_get_range_extents") != nullptr) {
        return;
    }
    g_log_default_handler(domain, level, message, nullptr);
}

}  // namespace

AccessibilityHooks* GetHooks() {
    return mode == Mode::kLocal || mode == Mode::kConnected ? bridge : nullptr;
}

bool StartBridge() {
    if (mode != Mode::kUnset) {
        return mode == Mode::kConnected;
    }
    const std::optional<std::string> address =
        SwitchedOff() || !SomeBusIsNamed() ? std::nullopt : AccessibilityBusAddress();
    if (!address) {
        mode = Mode::kOff;
        return false;
    }
    SetUpToolkit();
    // Inside a host toolkit's application the registry listed it long ago.
    if (bridge->OwnsApplication()) {
        WatchForListing(*address, [] { bridge->Listed(); });
    }
    mode = ConnectQuietly() ? Mode::kConnected : Mode::kOff;
    if (mode == Mode::kConnected) {
        g_log_set_handler("Atk", G_LOG_LEVEL_CRITICAL, DropClientRangeMistakes, nullptr);
    }
    return mode == Mode::kConnected;
}

bool IsBridgeRunning() {
    return mode == Mode::kConnected;
}

void StartWithoutBus() {
    if (mode != Mode::kConnected) {
        SetUpToolkit();
        mode = Mode::kLocal;
    }
}

void* GetAccessibleObject(ui::UI_Node& node) {
    return bridge != nullptr ? bridge->ObjectFor(node) : nullptr;
}

void* GetRootObject() {
    return bridge != nullptr ? bridge->GetRootObject() : nullptr;
}

AtkObject* ObjectForNode(ui::UI_Node* node) {
    return node != nullptr && bridge != nullptr ? bridge->ObjectFor(*node) : nullptr;
}

AtkObject* GetRoot() {
    return bridge->GetRootObject();
}

const std::vector<ui::OS_Window*>& OpenWindows() {
    return bridge->GetWindows();
}

void RunSoon(std::function<void()> action) {
    // On the backend's queue, with the rest of the loop's deferred work: the loop runs it on
    // its next turn, however busy a client keeps the connection.
    if (backend::DisplayBackend* current = backend::DisplayBackend::GetCurrent()) {
        current->GetTaskQueue()->Post(std::move(action));
        return;
    }
    // No backend runs a loop of ours (objects asked for by a test): GLib's loop then.
    auto* held = new std::function<void()>(std::move(action));
    // At the D-Bus connection's own priority: an idle one waits for as long as a client keeps
    // the connection busy (a client polling for the action's effect would wait forever).
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void WindowOpened(ui::OS_Window& window) {
    if (GetHooks() != nullptr) {
        bridge->Opened(window);
    }
}

void WindowClosed(ui::OS_Window& window) {
    if (GetHooks() != nullptr) {
        bridge->Closed(window);
    }
}

bool WaitAndDispatch(int fd, int timeoutMs) {
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) {
        return false;
    }
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    std::vector<GPollFD> fds(8);
    gint glibTimeout = -1;
    gint count = 0;
    while ((count = g_main_context_query(context, priority, &glibTimeout, fds.data(),
                                         gint(fds.size()))) > gint(fds.size())) {
        fds.resize(std::size_t(count));
    }
    fds.resize(std::size_t(count));
    if (fd >= 0) {
        fds.push_back(GPollFD{fd, G_IO_IN, 0});
    }
    gint timeout = glibTimeout;
    if (timeoutMs >= 0) {
        timeout = timeout < 0 ? timeoutMs : std::min(timeout, timeoutMs);
    }
    g_poll(fds.data(), guint(fds.size()), timeout);
    const bool ready = g_main_context_check(context, priority, fds.data(), count) != FALSE;
    if (ready) {
        g_main_context_dispatch(context);
    }
    g_main_context_release(context);
    return ready;
}

void WakeUpWait() {
    if (mode == Mode::kConnected) {
        g_main_context_wakeup(nullptr);
    }
}

}  // namespace moxui::accessibility

#else  // without ATK: no bridge, and nothing to wait for but the display

#include <poll.h>

namespace moxui::accessibility {

AccessibilityHooks* GetHooks() {
    return nullptr;
}

bool StartBridge() {
    return false;
}

bool IsBridgeRunning() {
    return false;
}

void StartWithoutBus() {}

void* GetAccessibleObject(ui::UI_Node&) {
    return nullptr;
}

void* GetRootObject() {
    return nullptr;
}

std::size_t CountRowObjects() {
    return 0;
}

void WindowOpened(ui::OS_Window&) {}
void WindowClosed(ui::OS_Window&) {}

bool WaitAndDispatch(int fd, int timeoutMs) {
    pollfd one{fd, POLLIN, 0};
    ::poll(&one, fd >= 0 ? 1 : 0, timeoutMs);
    return false;
}

void WakeUpWait() {}

}  // namespace moxui::accessibility

#endif  // MOXUI_HAVE_ATK
