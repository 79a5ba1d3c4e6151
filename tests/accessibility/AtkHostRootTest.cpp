// Inside a host whose toolkit set ATK up before the first dialog (as GTK does), the dialogs'
// windows join that toolkit's root after its own windows, and leave it again, while the
// toolkit's AtkUtil and its own objects stay as they were. A small stand-in toolkit plays GTK.
#include <atk/atk.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "moxui/accessibility/Accessibility.h"
#include "moxui/ui/UI_Dialog.h"

// GLib's type macros cast between function types by design.
#pragma GCC diagnostic ignored "-Wcast-function-type"

namespace {

// The stand-in toolkit: a root listing one window of its own.
struct HostRoot {
    AtkObject parent;
};
struct HostRootClass {
    AtkObjectClass parent;
};

AtkObject* hostWindow = nullptr;
AtkObject* hostRoot = nullptr;

G_DEFINE_TYPE(HostRoot, host_root, ATK_TYPE_OBJECT)

void host_root_init(HostRoot*) {}

void host_root_class_init(HostRootClass* klass) {
    ATK_OBJECT_CLASS(klass)->get_n_children = [](AtkObject*) -> gint { return 1; };
    ATK_OBJECT_CLASS(klass)->ref_child = [](AtkObject*, gint index) -> AtkObject* {
        return index == 0 ? ATK_OBJECT(g_object_ref(hostWindow)) : nullptr;
    };
}

// Installs the toolkit's answers into ATK's own AtkUtil class, as GTK does, then starts the
// objects; once per process, as a host does.
void StartInsideHost() {
    if (hostRoot != nullptr) {
        return;
    }
    hostWindow = ATK_OBJECT(g_object_new(ATK_TYPE_OBJECT, nullptr));
    atk_object_set_role(hostWindow, ATK_ROLE_FRAME);
    atk_object_set_name(hostWindow, "Host window");
    hostRoot = ATK_OBJECT(g_object_new(host_root_get_type(), nullptr));
    atk_object_set_role(hostRoot, ATK_ROLE_APPLICATION);
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = [] { return hostRoot; };
    util->get_toolkit_name = []() -> const gchar* { return "hosttk"; };
    moxui::accessibility::StartWithoutBus();
}

AtkObject* Object(moxui::ui::UI_Node& node) {
    return static_cast<AtkObject*>(moxui::accessibility::GetAccessibleObject(node));
}

std::vector<AtkObject*> Children(AtkObject* object) {
    std::vector<AtkObject*> children;
    const gint count = atk_object_get_n_accessible_children(object);
    for (gint i = 0; i < count; ++i) {
        AtkObject* child = atk_object_ref_accessible_child(object, i);
        children.push_back(child);
        if (child != nullptr) {
            g_object_unref(child);  // the root's own still hold them
        }
    }
    return children;
}

// The root's children-changed events, as (detail, index, child).
struct ChildEvents {
    explicit ChildEvents(AtkObject* object) : source(object) {
        handler = g_signal_connect(
            object, "children-changed",
            G_CALLBACK(+[](AtkObject*, guint index, gpointer child, ChildEvents* self) {
                self->seen.push_back({index, static_cast<AtkObject*>(child)});
            }),
            this);
    }
    ~ChildEvents() { g_signal_handler_disconnect(source, handler); }
    AtkObject* source;
    gulong handler = 0;
    std::vector<std::pair<guint, AtkObject*>> seen;
};

TEST(AtkHostRootTest, TheDialogsJoinTheHostRootAfterItsOwnWindowsAndLeaveIt) {
    StartInsideHost();
    ASSERT_EQ(moxui::accessibility::GetRootObject(), hostRoot);
    ASSERT_EQ(Children(hostRoot), std::vector<AtkObject*>{hostWindow});

    boost::intrusive_ptr<moxui::ui::UI_Dialog> dialog{new moxui::ui::UI_Dialog};
    dialog->UI_SetTitle(u"Import Things");
    boost::intrusive_ptr<moxui::ui::UI_Dialog> alert{new moxui::ui::UI_Dialog};
    alert->UI_SetTitle(u"Alert");
    ChildEvents events(hostRoot);

    moxui::accessibility::WindowOpened(*dialog);
    moxui::accessibility::WindowOpened(*alert);
    AtkObject* dialogObject = Object(*dialog);
    AtkObject* alertObject = Object(*alert);
    EXPECT_EQ(Children(hostRoot), (std::vector<AtkObject*>{hostWindow, dialogObject, alertObject}));
    EXPECT_EQ(events.seen,
              (std::vector<std::pair<guint, AtkObject*>>{{1, dialogObject}, {2, alertObject}}));
    for (const auto& [object, index] : {std::pair{dialogObject, 1}, std::pair{alertObject, 2}}) {
        EXPECT_EQ(atk_object_get_parent(object), hostRoot);
        EXPECT_EQ(atk_object_get_index_in_parent(object), index);
    }

    // Closing removes only the dialogs' windows, each announced where it was.
    events.seen.clear();
    moxui::accessibility::WindowClosed(*dialog);
    EXPECT_EQ(Children(hostRoot), (std::vector<AtkObject*>{hostWindow, alertObject}));
    EXPECT_EQ(atk_object_get_index_in_parent(alertObject), 1);
    moxui::accessibility::WindowClosed(*alert);
    EXPECT_EQ(Children(hostRoot), std::vector<AtkObject*>{hostWindow});
    EXPECT_EQ(events.seen,
              (std::vector<std::pair<guint, AtkObject*>>{{1, dialogObject}, {1, alertObject}}));
    EXPECT_EQ(atk_object_ref_accessible_child(hostRoot, 1), nullptr);
}

TEST(AtkHostRootTest, TheHostToolkitKeepsItsOwnAtkUtil) {
    StartInsideHost();
    EXPECT_STREQ(atk_get_toolkit_name(), "hosttk");
    EXPECT_EQ(atk_get_root(), hostRoot);
    // Another object of the host's root class is not the root: it lists only its own.
    AtkObject* other = ATK_OBJECT(g_object_new(host_root_get_type(), nullptr));
    boost::intrusive_ptr<moxui::ui::UI_Dialog> dialog{new moxui::ui::UI_Dialog};
    moxui::accessibility::WindowOpened(*dialog);
    EXPECT_EQ(Children(other), std::vector<AtkObject*>{hostWindow});
    EXPECT_EQ(atk_object_get_n_accessible_children(hostRoot), 2);
    moxui::accessibility::WindowClosed(*dialog);
    g_object_unref(other);
}

}  // namespace
