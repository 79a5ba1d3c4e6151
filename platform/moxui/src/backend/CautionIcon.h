#pragma once

#include "moxui/render/PaintableNode.h"
#include "moxui/ui/UI_Node.h"

namespace moxui::backend {

// The caution sign of an alert: a rounded yellow triangle with an exclamation mark, drawn to
// fill the node.
class CautionIcon : public ui::UI_Node, public render::PaintableNode {
public:
    void PaintContent(render::Canvas& canvas) const override;

protected:
    std::string DefaultAdapterName() const override;
};

}  // namespace moxui::backend
