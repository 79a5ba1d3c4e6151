#pragma once

#include <memory>

namespace tesselui {

// A link from background work back to a UI object that the work must not keep alive: the
// owner cuts it in its destructor, and a task posted back to the UI thread follows it only
// there, so the object is either alive or the link empty. Background threads carry the link but
// never follow it.
template <class T>
class UiLink {
public:
    explicit UiLink(T* linked) : target(linked) {}
    void Cut() { target = nullptr; }
    // UI thread only.
    T* Get() const { return target; }

    static std::shared_ptr<UiLink> Make(T* linked) { return std::make_shared<UiLink>(linked); }

private:
    T* target;  // not owned
};

}  // namespace tesselui
