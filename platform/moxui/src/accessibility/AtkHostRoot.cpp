#if MOXUI_HAVE_ATK

#include "accessibility/AtkHostRoot.h"

#include "accessibility/AtkObjects.h"
#include "moxui/ui/OS_Window.h"

namespace moxui::accessibility {

namespace {

// The host root and its class's own answers, which the wrappers below extend. Set once.
struct HostRoot {
    AtkObject* root = nullptr;
    gint (*getNChildren)(AtkObject*) = nullptr;
    AtkObject* (*refChild)(AtkObject*, gint) = nullptr;
};
HostRoot host;  // UI thread only

// The class's own count; a class that does not count has no children.
gint OwnChildren(AtkObject* object) {
    return host.getNChildren != nullptr ? host.getNChildren(object) : 0;
}

gint HostGetNChildren(AtkObject* object) {
    const gint own = OwnChildren(object);
    return object == host.root ? own + static_cast<gint>(OpenWindows().size()) : own;
}

AtkObject* HostRefChild(AtkObject* object, gint index) {
    if (object == host.root) {
        const gint own = OwnChildren(object);
        if (index >= own) {
            const auto& open = OpenWindows();
            const auto ours = static_cast<std::size_t>(index - own);
            return ours < open.size() ? ATK_OBJECT(g_object_ref(ObjectForNode(open[ours])))
                                      : nullptr;
        }
    }
    return host.refChild != nullptr ? host.refChild(object, index) : nullptr;
}

}  // namespace

bool HostToolkitPresent() {
    // ATK's own AtkUtil answers no toolkit name until a toolkit installs its answers.
    return atk_get_toolkit_name() != nullptr;
}

void JoinHostRoot(AtkObject* hostRoot) {
    if (host.root != nullptr || hostRoot == nullptr) {
        return;
    }
    AtkObjectClass* klass = ATK_OBJECT_GET_CLASS(hostRoot);
    host.root = ATK_OBJECT(g_object_ref(hostRoot));
    host.getNChildren = klass->get_n_children;
    host.refChild = klass->ref_child;
    klass->get_n_children = HostGetNChildren;
    klass->ref_child = HostRefChild;
}

gint CountHostChildren() {
    return host.root != nullptr ? OwnChildren(host.root) : 0;
}

}  // namespace moxui::accessibility

#endif  // MOXUI_HAVE_ATK
