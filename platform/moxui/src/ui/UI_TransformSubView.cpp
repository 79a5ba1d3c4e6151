#include "moxui/ui/UI_TransformSubView.h"

namespace moxui::ui {

std::string UI_TransformSubView::DefaultAdapterName() const {
    return "moxui::ui::UI_TransformSubView";
}

}  // namespace moxui::ui
