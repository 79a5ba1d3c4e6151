#pragma once

#include "moxui/ui/LayoutBindings.h"
#include "moxui/ui/UI_Node.h"

namespace moxui::ui {

// A node that lays out its children by their bindings when its size changes.
//
// When "LayoutChildren" is on (the default for views made in code), a size change moves and
// stretches every child that is a UI_SubView by that child's own LayoutBindings, by the
// difference between the old and the new size. Children that are plain nodes stay.
class UI_SubView : public UI_Node {
public:
    UI_SubView() = default;

    const LayoutBindings& GetBindings() const { return bindings; }
    void SetBindings(const LayoutBindings& newBindings) { bindings = newBindings; }
    bool GetLayoutChildren() const { return layoutChildren; }
    void SetLayoutChildren(bool on) { layoutChildren = on; }

    // Reads the "moxui::ui::UI_SubView" section when present: either "Constraints" (a map
    // with "constraints", the bit set of LayoutBindings) or the six booleans, and
    // "LayoutChildren". Without the section the node keeps no bindings.
    void ReadArchive(const NodeArchive& archive) override;

protected:
    void UI_LocalRectChanged() override;
    std::string DefaultAdapterName() const override;

private:
    LayoutBindings bindings;
    bool layoutChildren = true;
};

}  // namespace moxui::ui
