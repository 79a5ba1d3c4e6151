/*
 * Computes the window's and the columns' rectangles from the controls' current positions, keeping
 * no state but the dialog reference. PlaceFirst yields the rectangle that MeasureMargins and
 * RestoreSaved take, and the margins then go into LayOutColumns and MinimumSize. Measuring has to
 * come before LayOutColumns, which moves the source label the margins are read from. The layout
 * and the minimum size share the two spacing constants, so a change to one of them reaches both.
 */
#include "dialogs/ImportDialogGeometry.h"

#include "dialogs/ControlIds.h"
#include "dialogs/MinimumSize.h"
#include "dialogs/WindowPlacement.h"
#include "moxcore/proplist/PropList.h"
#include "moxcore/proplist/Rect32.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/utility/DynamicCastOrThrow.h"
#include "tesselui/TesselImportDialog.h"

namespace tesselui {

namespace {

using moxcore::geom::RectF;

// Space under a label, and above the OK button.
constexpr float kSpaceUnderLabel = 5.0f;
constexpr float kSpaceAboveButtons = 10.0f;

// The local rectangle of the control `id`, a T; throws the invalid-type-conversion error when
// there is none or it is of another class.
template <typename T>
RectF RectOf(const moxui::ui::UI_Node& dialog, const char* id) {
    const moxui::ui::UI_Node::ConstPtr node = dialog.GetNodeForID(id);
    return moxui::utility::DynamicCastOrThrow<const T>(node.get())->UI_GetLocalRectF(true);
}

}  // namespace

ImportDialogGeometry::ImportDialogGeometry(moxui::ui::UI_ArchivedDialog& dialog) : dialog(dialog) {}

moxcore::geom::Rect32 ImportDialogGeometry::PlaceFirst() const {
    // Only the origin is corrected here; the result is returned because later steps compare
    // against it.
    const moxcore::geom::Rect32 placed = ClampWindowOrigin(dialog.UI_GetGlobalStructureRect());
    dialog.UI_SetGlobalStructureRect(placed);
    return placed;
}

ImportDialogGeometry::Margins ImportDialogGeometry::MeasureMargins(
    const moxcore::geom::Rect32& placed) const {
    using moxui::controls::UI_StaticText;
    const RectF projectLabel = RectOf<UI_StaticText>(dialog, ids::kProjectLabel);
    const RectF sourceLabel = RectOf<UI_StaticText>(dialog, ids::kSourceLabel);
    // With a window 600 wide, a project label from 10 to 290 and a source label from 310 to 590,
    // right is 600 - 590 = 10 and gap is 310 - 290 = 20.
    return {static_cast<float>(placed.width) - (sourceLabel.left + sourceLabel.width),
            sourceLabel.left - (projectLabel.left + projectLabel.width)};
}

bool ImportDialogGeometry::LayOutColumns(const RectF& rect, Margins margins) const {
    const moxui::ui::UI_Node::Ptr projectLabel = dialog.GetNodeForID(ids::kProjectLabel);
    const moxui::ui::UI_Node::Ptr sourceLabel = dialog.GetNodeForID(ids::kSourceLabel);
    const moxui::ui::UI_Node::Ptr okButton = dialog.GetNodeForID(ids::kOkButton);
    const moxui::ui::UI_Node::Ptr browser = dialog.GetNodeForID(ids::kShellView);
    const moxui::ui::UI_Node::Ptr tree = dialog.GetNodeForID(ids::kCompView);
    // Checked before the first rectangle is set, so the columns are never left half moved.
    if (!projectLabel || !sourceLabel || !okButton || !browser || !tree) {
        return false;
    }
    const RectF s1 = projectLabel->UI_GetLocalRectF(true);
    const RectF s2 = sourceLabel->UI_GetLocalRectF(true);
    const RectF ok = okButton->UI_GetLocalRectF(true);

    // What remains after the margins is halved: 800 wide with left 10, right 10 and gap 20 gives
    // 380 each, so the browser spans 10 to 390 and the tree 410 to 790.
    const float width = (rect.width - (margins.right + s1.left + margins.gap)) * 0.5f;
    const float browserTop = s1.top + s1.height + kSpaceUnderLabel;
    // The height runs down to the space above OK: a top of 50 and an OK button at 500 give 500 -
    // 50 - 10 = 440.
    browser->UI_SetLocalRectF(
        {s1.left, browserTop, width, ok.top - browserTop - kSpaceAboveButtons});
    const float treeLeft = s1.left + width + margins.gap;
    const float treeTop = s2.top + s2.height + kSpaceUnderLabel;
    tree->UI_SetLocalRectF({treeLeft, treeTop, width, ok.top - treeTop - kSpaceAboveButtons});
    // Only the left edge follows the column; the label keeps its top and size.
    sourceLabel->UI_SetLocalRectF({treeLeft, s2.top, s2.width, s2.height});
    return true;
}

moxcore::geom::PointT<std::int32_t> ImportDialogGeometry::MinimumSize(Margins margins) const {
    using moxui::controls::UI_StaticText;
    using moxui::controls::UI_TextButton;
    TwoColumnGeometry geometry;
    // The window size must belong to the same moment as the rectangles below, since the buttons'
    // distances from its edges are worked out from both.
    const RectF window = dialog.UI_GetLocalRectF(false);
    geometry.window = {window.width, window.height};
    geometry.projectLabel = RectOf<UI_StaticText>(dialog, ids::kProjectLabel);
    geometry.sourceLabel = RectOf<UI_StaticText>(dialog, ids::kSourceLabel);
    geometry.okButton = RectOf<UI_TextButton>(dialog, ids::kOkButton);
    geometry.cancelButton = RectOf<UI_TextButton>(dialog, ids::kCancelButton);
    const moxui::ui::UI_Node::ConstPtr popup =
        static_cast<const moxui::ui::UI_Node&>(dialog).GetNodeForID(ids::kServerPopup);
    // A hidden popup leaves the optional empty and so adds nothing to the minimum width.
    if (popup && popup->UI_IsVisible()) {
        geometry.serverPopup = popup->UI_GetLocalRectF(true);
    }
    geometry.rightMargin = margins.right;
    geometry.columnGap = margins.gap;
    geometry.spaceUnderLabel = kSpaceUnderLabel;
    geometry.spaceAboveButtons = kSpaceAboveButtons;
    return TwoColumnMinimumSize(geometry);
}

bool ImportDialogGeometry::RestoreSaved(const moxcore::proplist::PropList& settings,
                                        const moxcore::geom::Rect32& placed,
                                        moxcore::geom::PointT<std::int32_t> minimum) const {
    const moxcore::geom::Rect32 saved =
        moxcore::proplist::ReadRect32(TesselImportDialog::kGeometryKey, settings);
    // The saved rectangle is not applied as it is: the screens are read anew on each call, as they
    // may differ from those at the time of saving.
    const auto restored = RestoredRect(saved, placed, CurrentScreens(), minimum);
    if (!restored) {
        return false;
    }
    dialog.UI_SetGlobalStructureRect(*restored);
    return true;
}

void ImportDialogGeometry::Save(moxcore::proplist::PropList* settings) const {
    if (settings != nullptr) {
        // Writes the same global structure rectangle, under the same key, that RestoreSaved reads
        // and applies.
        moxcore::proplist::WriteRect32(TesselImportDialog::kGeometryKey,
                                       dialog.UI_GetGlobalStructureRect(), *settings);
    }
}

}  // namespace tesselui
