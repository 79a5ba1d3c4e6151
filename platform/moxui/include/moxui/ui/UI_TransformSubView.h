#pragma once

#include "moxui/ui/UI_SubView.h"

namespace moxui::ui {

// The root view of a layout; the layout reader builds its children from the "children" map
// of its own section.
class UI_TransformSubView : public UI_SubView {
public:
    UI_TransformSubView() = default;

protected:
    std::string DefaultAdapterName() const override;
};

}  // namespace moxui::ui
