#include "moxui/controls/UI_PopupMenu.h"

#include <algorithm>
#include <cmath>

#include "moxui/render/Bitmap.h"
#include "moxui/render/Canvas.h"
#include "moxui/ui/OS_Window.h"

namespace moxui::controls {

namespace {

// The widest entry's text in the popup's font, in toolkit units.
float WidestEntry(const UI_Popup& popup) {
    render::Bitmap scratch(1, 1);
    const render::Canvas canvas(scratch);
    render::TextStyle style;
    style.size = popup.GetFontSize();
    float widest = 0.0f;
    for (const std::u16string& item : popup.GetItems()) {
        widest = std::max(widest, std::ceil(canvas.MeasureText(item, style).x));
    }
    return widest;
}

}  // namespace

UI_PopupMenu::UI_PopupMenu(UI_Popup& popup) : popup(&popup) {
    if (popup.GetValue() >= 0 &&
        static_cast<std::size_t>(popup.GetValue()) < popup.GetItems().size()) {
        highlighted = static_cast<std::size_t>(popup.GetValue());
    }
    const moxcore::geom::RectF popupRect = popup.UI_GetWindowRectF();
    listOrigin = {popupRect.left, popupRect.Bottom()};
    // As wide as the longest entry needs, so no entry is cut; never narrower than the popup.
    listWidth = std::max(popupRect.width, WidestEntry(popup) + kTextLeft + kTextRight);
    if (const ui::OS_Window* window = popup.GetWindow()) {
        // The menu is drawn in its window: a list wider than the room to the window's right
        // edge moves left, and one wider than the window is cut to it.
        const float windowWidth = window->UI_GetLocalRectF(false).width;
        listWidth = std::min(listWidth, windowWidth);
        listOrigin.x = std::max(0.0f, std::min(listOrigin.x, windowWidth - listWidth));
    }
    // A list that would run past the window's bottom moves up as far as the window's top.
    if (const ui::OS_Window* window = popup.GetWindow()) {
        const float listHeight = kRowHeight * static_cast<float>(popup.GetItems().size());
        const float windowHeight = window->UI_GetLocalRectF(false).height;
        if (listOrigin.y + listHeight > windowHeight) {
            listOrigin.y = std::max(0.0f, windowHeight - listHeight);
        }
    }
}

boost::intrusive_ptr<UI_PopupMenu> UI_PopupMenu::Open(UI_Popup& popup) {
    ui::OS_Window* window = popup.GetWindow();
    if (window == nullptr) {
        return nullptr;
    }
    boost::intrusive_ptr<UI_PopupMenu> menu(new UI_PopupMenu(popup));
    menu->SetID(popup.GetID() + ".menu");
    menu->UI_SetLocalRectF(window->UI_GetLocalRectF(false));
    window->AddChild(menu);
    window->UI_SetFocus(menu.get());
    return menu;
}

std::size_t UI_PopupMenu::GetItemCount() const {
    return popup->GetItems().size();
}

moxcore::geom::RectF UI_PopupMenu::GetItemRect(std::size_t index) const {
    return {listOrigin.x, listOrigin.y + kRowHeight * static_cast<float>(index), listWidth,
            kRowHeight};
}

void UI_PopupMenu::Close() {
    if (ui::UI_Node* parent = GetParent()) {
        parent->RemoveChild(this);
    }
}

bool UI_PopupMenu::UI_MouseDown(const ui::MouseEvent& event) {
    boost::intrusive_ptr<UI_PopupMenu> keep(this);  // Close drops the window's reference
    boost::intrusive_ptr<UI_Popup> target = popup;
    Close();
    for (std::size_t i = 0; i < GetItemCount(); ++i) {
        if (GetItemRect(i).Contains(event.where)) {
            target->PickItem(static_cast<std::int32_t>(i));
            break;
        }
    }
    return true;
}

bool UI_PopupMenu::UI_KeyDown(const ui::KeyEvent& event) {
    const std::size_t count = GetItemCount();
    switch (event.key) {
        case ui::Key::kEscape: {
            boost::intrusive_ptr<UI_PopupMenu> keep(this);
            Close();
            break;
        }
        case ui::Key::kUp:
            highlighted = highlighted > 0 ? highlighted - 1 : 0;
            break;
        case ui::Key::kDown:
            highlighted = count > 0 && highlighted + 1 < count ? highlighted + 1 : highlighted;
            break;
        case ui::Key::kHome:
            highlighted = 0;
            break;
        case ui::Key::kEnd:
            highlighted = count > 0 ? count - 1 : 0;
            break;
        case ui::Key::kReturn:
        case ui::Key::kSpace: {
            boost::intrusive_ptr<UI_PopupMenu> keep(this);  // Close drops the window's reference
            boost::intrusive_ptr<UI_Popup> target = popup;
            Close();
            if (highlighted < count) {
                target->PickItem(static_cast<std::int32_t>(highlighted));
            }
            break;
        }
        default:
            break;
    }
    // The menu is modal for keys while open.
    return true;
}

std::string UI_PopupMenu::DefaultAdapterName() const {
    return "moxui::controls::UI_PopupMenu";
}

}  // namespace moxui::controls
