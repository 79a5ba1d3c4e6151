/*
 * Puts a header with name, modified and size columns above a file browser's rows and carries the
 * column widths over between uses through the settings. The constructor gives the browser its
 * saved widths, adds the header to the dialog and places it; Place can be called again to line the
 * header up with the rows, and Save writes the widths back.
 */
#include "dialogs/BrowserColumns.h"

#include <algorithm>

#include "moxcore/config/Localizer.h"
#include "moxcore/proplist/PropList.h"
#include "moxui/render/Theme.h"
#include "vell/sharedui/ColumnHeader.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace tesselui {

namespace {

std::u16string Localized(const char* keyWithDefault) {
    return moxcore::config::Localizer::Get().GetString(keyWithDefault);
}

float Bounded(std::optional<float> width, float otherwise) {
    // Written as a negated >= because a comparison with NaN is false: a plain < test would let NaN
    // through as a width.
    if (!width || !(*width >= vell::sharedui::ColumnHeader::kMinWidth)) {
        return otherwise;  // absent, too narrow or not a number
    }
    return std::min(*width, vell::sharedui::ColumnHeader::kMaxWidth);
}

}  // namespace

BrowserColumns::BrowserColumns(moxui::ui::UI_Node& dialog,
                               vell::sharedui::UIShellTrackView& browser,
                               moxcore::proplist::PropList* settings)
    : dialog(&dialog), browser(&browser), settings(settings) {
    browser.SetColumnWidths(SavedWidths());
    boost::intrusive_ptr<vell::sharedui::ColumnHeader> made(new vell::sharedui::ColumnHeader(
        browser,
        {Localized("$$$/vell/Columns/Name=Name"), Localized("$$$/vell/Columns/Modified=Modified"),
         Localized("$$$/vell/Columns/Size=Size")}));
    made->SetID("ShellColumns");
    header = made.get();
    dialog.AddChild(made);
    // Comes last because Place works on `header`, which has to be set by then.
    Place();
}

std::vector<float> BrowserColumns::SavedWidths() const {
    const moxcore::proplist::PropList* saved =
        settings != nullptr ? settings->GetList(kWidthsKey) : nullptr;
    // Without settings or a saved list both columns get their defaults; otherwise each width is
    // judged by itself, so one bad value does not discard the other.
    if (saved == nullptr) {
        return {kModifiedWidth, kSizeWidth};
    }
    return {Bounded(saved->GetFloat("modified"), kModifiedWidth),
            Bounded(saved->GetFloat("size"), kSizeWidth)};
}

void BrowserColumns::Place() {
    const moxui::ui::UI_Node::Ptr view = dialog->GetNodeForID("ShellView");
    const moxui::ui::UI_Node::Ptr label = dialog->GetNodeForID("Stat1");
    if (!view || !label) {
        header->UI_Hide(true);
        return;
    }
    header->UI_Hide(!view->UI_IsVisible());
    const moxcore::geom::RectF rows = view->UI_GetLocalRectF(true);
    const moxcore::geom::RectF row = label->UI_GetLocalRectF(true);
    // The rows' columns end before the scroll bar's room, inside the view's border.
    const float width = rows.width - (moxui::render::theme::kScrollBarWidth + 4.0f) - 1.0f;
    // Left edge and width follow the rows, top and height the label. A view narrower than the
    // space taken off gives a width of 0, not a negative one.
    header->UI_SetLocalRectF({rows.left + 1.0f, row.top, std::max(0.0f, width), row.height});
}

void BrowserColumns::Save() const {
    if (settings == nullptr) {
        return;
    }
    const std::vector<float>& widths = browser->GetColumnWidths();
    if (widths == std::vector<float>{kModifiedWidth, kSizeWidth}) {
        settings->Remove(kWidthsKey);  // the defaults: nothing to keep
        return;
    }
    moxcore::proplist::PropList& saved = settings->SetList(kWidthsKey);
    saved.SetFloat("modified", widths.at(0));
    saved.SetFloat("size", widths.at(1));
}

}  // namespace tesselui
