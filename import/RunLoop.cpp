/*
 * Passes the toolkit's host-loop calls on to the installed RunLoopHook through a single adapter
 * object, which stays the same when hooks are swapped. Installing a hook also makes that adapter
 * current in the toolkit. The two library-event functions go straight to the toolkit and consult
 * no hook.
 */
#include "tesselui/RunLoop.h"

#include "moxui/backend/HostLoop.h"

namespace tesselui {

namespace {

// The host's hook as the toolkit's loop sees it; current while a hook is installed.
class HookedHostLoop : public moxui::backend::HostLoop {
public:
    RunLoopHook* hook = nullptr;

    void Prepare(std::vector<pollfd>& fds, int& timeoutMs) override {
        if (hook != nullptr) {
            hook->Prepare(fds, timeoutMs);
        }
    }
    void Dispatch(const pollfd* fds, std::size_t count) override {
        if (hook != nullptr) {
            hook->Dispatch(fds, count);
        }
    }
};

HookedHostLoop& Hooked() {
    static HookedHostLoop loop;
    return loop;
}

}  // namespace

RunLoopHook::~RunLoopHook() = default;

RunLoopHook* SetRunLoopHook(RunLoopHook* hook) {
    HookedHostLoop& loop = Hooked();
    RunLoopHook* before = loop.hook;
    loop.hook = hook;
    // Null leaves the toolkit with no host loop at all, rather than an adapter that forwards
    // nothing.
    moxui::backend::HostLoop::SetCurrent(hook != nullptr ? &loop : nullptr);
    return before;
}

int GetLibraryEventDescriptor() {
    return moxui::backend::HostLoop::GetModelessDescriptor();
}

void DispatchLibraryEvents() {
    moxui::backend::HostLoop::DispatchModeless();
}

}  // namespace tesselui
