#include "moxui/ui/UI_SubView.h"

#include "moxui/ui/NodeArchive.h"

namespace moxui::ui {

namespace {

constexpr const char* kSubViewSection = "moxui::ui::UI_SubView";

LayoutBindings ReadBooleanBindings(const NodeArchive& archive) {
    auto flag = [&](const char* key) {
        return archive.FindBool(kSubViewSection, key).value_or(false);
    };
    LayoutBindings b;
    b.leftToParentRight = flag("BindLeftEdgeToParentRight");
    b.rightToParentRight = flag("BindRightEdgeToParentRight");
    b.topToParentBottom = flag("BindTopEdgeToParentBottom");
    b.bottomToParentBottom = flag("BindBottomEdgeToParentBottom");
    b.centerHorizontal = flag("CenterHorizontal");
    b.centerVertical = flag("CenterVertical");
    return b;
}

}  // namespace

void UI_SubView::ReadArchive(const NodeArchive& archive) {
    UI_Node::ReadArchive(archive);
    if (archive.FindSection(kSubViewSection) == nullptr) {
        return;
    }
    if (const auto* constraints = archive.FindList(kSubViewSection, "Constraints")) {
        std::optional<std::uint32_t> bits = constraints->GetUInt32("constraints");
        if (!bits) {
            archive.Fail("key \"Constraints/constraints\" of section \"" +
                         std::string(kSubViewSection) +
                         "\" is missing or not an unsigned 32-bit integer");
        }
        bindings = LayoutBindings::FromConstraints(*bits);
    } else {
        bindings = ReadBooleanBindings(archive);
    }
    layoutChildren = archive.FindBool(kSubViewSection, "LayoutChildren").value_or(false);
}

void UI_SubView::UI_LocalRectChanged() {
    UI_Node::UI_LocalRectChanged();
    const moxcore::geom::RectF now = UI_GetLocalRectF(true);
    const moxcore::geom::RectF before = UI_GetPreviousLocalRectF();
    const float dx = now.width - before.width;
    const float dy = now.height - before.height;
    if (!layoutChildren || (dx == 0.0f && dy == 0.0f)) {
        return;
    }
    // Copy first: a child's own relayout must not disturb this walk.
    std::vector<Ptr> laidOut = GetChildren();
    for (const Ptr& child : laidOut) {
        if (auto* view = dynamic_cast<UI_SubView*>(child.get())) {
            view->UI_SetLocalRectF(view->bindings.Apply(view->UI_GetLocalRectF(true), dx, dy,
                                                        {now.width, now.height}));
        }
    }
}

std::string UI_SubView::DefaultAdapterName() const {
    return "moxui::ui::UI_SubView";
}

}  // namespace moxui::ui
