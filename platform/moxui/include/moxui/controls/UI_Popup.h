#pragma once

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "moxui/controls/UI_Button.h"
#include "moxui/ui/MessageT.h"

namespace moxui::controls {

// A popup menu button: items, the selected index (its value) and change callbacks.
//
// A click opens its menu (UI_PopupMenu) over the window; a click on a menu entry picks it, a
// click anywhere else or Escape closes the menu without a change.
//
// Notification: each callback given to NotifyWhenChanged is called with a
// UI_ControlChangedMessage (sender: the popup, value: the new index) when the user picks an
// entry whose index differs from the value; with "alwaysNotify" also when the same entry is
// picked again, and on every SetValue. Without "alwaysNotify", SetValue notifies nobody.
// Callbacks run in the order they were given; the popup keeps them for its lifetime.
class UI_Popup : public UI_Button {
public:
    using ChangeCallback = boost::function<void(ui::MessageT<ui::UI_Node>*)>;

    UI_Popup() = default;

    void AddItem(const std::u16string& text) { items.push_back(text); }
    const std::vector<std::u16string>& GetItems() const { return items; }
    // Removes every item; the value becomes -1.
    void ClearItems();
    // Replaces the text of item `index` (a translation of a layout's own entry, say); the
    // value stays. Throws moxcore Error for an index outside the items.
    void SetItemText(std::int32_t index, const std::u16string& text);

    // The selected index, -1 when nothing is selected.
    std::int32_t GetValue() const { return value; }
    // Throws moxcore Error for an index outside -1 .. item count - 1.
    void SetValue(std::int32_t index);

    // What a person picking entry `index` from the menu does: sets the value and notifies as
    // described above. Throws moxcore Error for an index outside the items.
    void PickItem(std::int32_t index);

    void NotifyWhenChanged(boost::shared_ptr<ChangeCallback> callback);

    bool GetAlwaysNotify() const { return alwaysNotify; }
    void SetAlwaysNotify(bool on) { alwaysNotify = on; }
    bool GetDrawDivider() const { return drawDivider; }
    float GetFontSize() const { return fontSize; }

    // The "moxui::controls::UI_Popup" section: "popupItems" (required, each localised when in
    // parentheses), "alwaysNotify", "drawDivider", "fontSize". The value starts at 0 when
    // there are items, else -1.
    void ReadArchive(const ui::NodeArchive& archive) override;

protected:
    // Opens the menu over the window (nothing happens outside a window or without items).
    void UI_Clicked(const ui::MouseEvent& event) override;
    std::string DefaultAdapterName() const override;

private:
    void Notify();

    std::vector<std::u16string> items;
    std::int32_t value = -1;
    bool alwaysNotify = false;
    bool drawDivider = true;
    float fontSize = 11;
    std::vector<boost::shared_ptr<ChangeCallback>> callbacks;
};

}  // namespace moxui::controls
