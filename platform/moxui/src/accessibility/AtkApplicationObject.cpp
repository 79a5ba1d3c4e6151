/*
 * Answers ATK's questions about the application, the top of the accessible tree, whose children
 * are the open windows. No list is kept here: each call reads OpenWindows(), which needs the
 * bridge to exist, while MakeRootObject runs before that, so construction must not ask for
 * children.
 */
#if MOXUI_HAVE_ATK

#include "accessibility/AtkObjectParts.h"
#include "moxui/ui/OS_Window.h"

// GLib's type macros cast between function types by design.
#pragma GCC diagnostic ignored "-Wcast-function-type"
#pragma GCC visibility push(hidden)

namespace moxui::accessibility {

// ---- The application ----------------------------------------------------------------------------

G_DEFINE_TYPE(MoxApp, mox_app, ATK_TYPE_OBJECT)

const gchar* AppGetName(AtkObject*) {
    const gchar* name = g_get_prgname();
    return name != nullptr ? name : "moxui";
}

gint AppGetNChildren(AtkObject*) {
    return static_cast<gint>(OpenWindows().size());
}

AtkObject* AppRefChild(AtkObject*, gint index) {
    const auto& open = OpenWindows();
    // With two windows open, 0 and 1 are valid, 1 being the innermost; 2 gives null.
    if (index < 0 || static_cast<std::size_t>(index) >= open.size()) {
        return nullptr;
    }
    // The caller receives a reference of its own to release; the bridge's map keeps the other.
    return ATK_OBJECT(g_object_ref(ObjectForNode(open[static_cast<std::size_t>(index)])));
}

AtkObject* AppGetParent(AtkObject*) {
    return nullptr;
}

gint AppGetIndexInParent(AtkObject*) {
    // ATK's answer for an object without a parent.
    return -1;
}

void mox_app_init(MoxApp*) {}

void mox_app_class_init(MoxAppClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = AppGetName;
    atk->get_n_children = AppGetNChildren;
    atk->ref_child = AppRefChild;
    atk->get_parent = AppGetParent;
    atk->get_index_in_parent = AppGetIndexInParent;
}

AtkObject* MakeRootObject() {
    AtkObject* root = ATK_OBJECT(g_object_new(mox_app_get_type(), nullptr));
    // ATK's default role getter reads this field, as the class overrides none.
    root->role = ATK_ROLE_APPLICATION;
    return root;
}

}  // namespace moxui::accessibility

#pragma GCC visibility pop

#endif  // MOXUI_HAVE_ATK
