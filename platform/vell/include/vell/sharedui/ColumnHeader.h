#pragma once

#include <functional>
#include <string>
#include <vector>

#include "moxui/render/PaintableNode.h"
#include "moxui/ui/UI_Node.h"
#include "vell/sharedui/FileTypeFilter.h"

namespace vell::sharedui {

class UIShellTrackView;

// The headers of the file browser's columns: Name, then one per column of the browser's rows
// (Modified, Size), each over its column. A click on a header sorts the browser by it, a second
// click on the same one reverses the order; the sorted header shows an arrow. Dragging the left
// edge of a column's header widens or narrows that column (kMinWidth to kMaxWidth) and tells
// `widthsChanged`, so the owner can keep the widths.
//
// It sits above the browser, its right edge where the rows' columns end; the browser is not
// owned and must outlive it.
class ColumnHeader : public moxui::ui::UI_Node, public moxui::render::PaintableNode {
public:
    static constexpr float kMinWidth = 40.0f;
    static constexpr float kMaxWidth = 400.0f;
    static constexpr float kNameWidth = 64.0f;  // the Name header's own width
    static constexpr float kEdgeGrip = 4.0f;    // how near an edge a drag takes it

    // `titles`: Name's, then one per column of the browser.
    ColumnHeader(UIShellTrackView& browser, std::vector<std::u16string> titles);

    void SetWidthsChanged(std::function<void(const std::vector<float>&)> changed) {
        widthsChanged = std::move(changed);
    }
    // The header cells in the node's coordinates: Name's, then the columns'.
    std::vector<moxcore::geom::RectF> CellRects() const;

    bool UI_MouseDown(const moxui::ui::MouseEvent& event) override;
    bool UI_MouseMoved(const moxui::ui::MouseEvent& event) override;
    bool UI_MouseUp(const moxui::ui::MouseEvent& event) override;
    void PaintContent(moxui::render::Canvas& canvas) const override;

protected:
    std::string DefaultAdapterName() const override;

private:
    FileTypeFilter::SortColumn ColumnOfCell(std::size_t cell) const;
    // The column whose left edge is under `x`; -1 for none.
    int EdgeAt(float x) const;

    UIShellTrackView* browser;  // not owned
    std::vector<std::u16string> titles;
    std::function<void(const std::vector<float>&)> widthsChanged;
    int dragged = -1;        // the column being resized, -1 when none
    int pressedCell = -1;    // the cell a click started on
    float dragStart = 0.0f;  // x where the drag started
    float widthAtStart = 0.0f;
};

}  // namespace vell::sharedui
