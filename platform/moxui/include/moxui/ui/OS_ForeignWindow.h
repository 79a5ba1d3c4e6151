#pragma once

#include <cstdint>
#include <string>

#include "moxui/ui/UI_Node.h"

namespace moxui::ui {

// A top-level window that another toolkit owns (a host application's), standing in the node
// tree as the parent of the dialogs opened over it. A window backend makes those dialogs and
// their alerts transient for it, modal, and centred over it, and cancels a dialog whose foreign
// window goes away. It has no children, draws nothing and takes no events; its drawing
// supplier is the current backend's.
class OS_ForeignWindow : public UI_Node {
public:
    enum class System { kX11, kWayland };

    ~OS_ForeignWindow() override;

    System GetSystem() const { return system; }
    // The X11 window id; 0 for a Wayland window.
    std::uint64_t GetX11Window() const { return x11Window; }
    // The handle the toplevel was exported under (xdg-foreign v2); empty for an X11 window.
    const std::string& GetWaylandHandle() const { return waylandHandle; }

    const pictor::SupplierInterface* UI_GetDrawSupplier() const override;

protected:
    // Throws moxcore Error for window id 0.
    explicit OS_ForeignWindow(std::uint64_t x11Window);
    // Throws moxcore Error for an empty handle.
    explicit OS_ForeignWindow(std::string waylandHandle);
    std::string DefaultAdapterName() const override;

private:
    System system;
    std::uint64_t x11Window = 0;
    std::string waylandHandle;
};

// The foreign window `node` stands in: `node` itself or the first of its parents that is one;
// null when there is none (no node, or a tree of the toolkit's own windows).
const OS_ForeignWindow* FindForeignWindow(const UI_Node* node);

}  // namespace moxui::ui
