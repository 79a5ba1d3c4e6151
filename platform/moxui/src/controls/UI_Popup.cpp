/*
 * Keeps a list of text items and the index of the chosen one, -1 meaning none. A click opens the
 * menu of items. SetValue and PickItem both store an index and tell accessibility about a change,
 * but differ in when they call the registered callbacks.
 */
#include "moxui/controls/UI_Popup.h"

#include "accessibility/AccessibilityHooks.h"
#include "moxcore/utility/Error.h"
#include "moxui/controls/UI_ControlChangedMessage.h"
#include "moxui/controls/UI_PopupMenu.h"
#include "moxui/ui/NodeArchive.h"

namespace moxui::controls {

namespace {

constexpr const char* kSection = "moxui::controls::UI_Popup";

void CheckIndex(std::int32_t index, std::size_t count, std::int32_t lowest, const char* what) {
    // With three items and a lowest of -1, the indices -1 to 2 pass. The count is compared as a
    // signed number, so a negative index is not mistaken for a huge one.
    if (index < lowest || index >= static_cast<std::int64_t>(count)) {
        moxcore::utility::ThrowError(std::string("UI_Popup::") + what + ": index " +
                                     std::to_string(index) + " is outside the " +
                                     std::to_string(count) + " items");
    }
}

}  // namespace

void UI_Popup::ClearItems() {
    items.clear();
    value = -1;
}

void UI_Popup::SetItemText(std::int32_t index, const std::u16string& text) {
    CheckIndex(index, items.size(), 0, "SetItemText");
    items[static_cast<std::size_t>(index)] = text;
    UI_Invalidate();
}

void UI_Popup::SetValue(std::int32_t index) {
    CheckIndex(index, items.size(), -1, "SetValue");
    const bool changed = index != value;
    value = index;
    if (changed) {
        UI_Invalidate();
    }
    if (accessibility::AccessibilityHooks* hooks = accessibility::GetHooks(); hooks && changed) {
        hooks->ValueChanged(*this);
    }
    // Setting a value from code reaches the callbacks only with alwaysNotify, and then even if the
    // value is unchanged.
    if (alwaysNotify) {
        Notify();
    }
}

void UI_Popup::PickItem(std::int32_t index) {
    CheckIndex(index, items.size(), 0, "PickItem");
    const bool changed = index != value;
    value = index;
    if (accessibility::AccessibilityHooks* hooks = accessibility::GetHooks(); hooks && changed) {
        hooks->ValueChanged(*this);
    }
    // A pick notifies on any change; picking the current item again does so only with
    // alwaysNotify.
    if (changed || alwaysNotify) {
        Notify();
    }
}

void UI_Popup::NotifyWhenChanged(boost::shared_ptr<ChangeCallback> callback) {
    if (callback && !callback->empty()) {
        callbacks.push_back(std::move(callback));
    }
}

void UI_Popup::Notify() {
    // Hold the popup and the callbacks: a callback may drop the last reference to either.
    const boost::intrusive_ptr<UI_Popup> keep = moxcore::utility::RetainIfOwned(this);
    // Looping over a copy lets a callback register another one without upsetting the loop; the new
    // one is first called at the next notification. The message lives on the stack, so callbacks
    // must not keep its pointer.
    std::vector<boost::shared_ptr<ChangeCallback>> calling = callbacks;
    UI_ControlChangedMessage message(this, value);
    for (const auto& callback : calling) {
        (*callback)(&message);
    }
}

void UI_Popup::UI_Clicked(const ui::MouseEvent&) {
    if (!items.empty()) {
        UI_PopupMenu::Open(*this);
    }
}

void UI_Popup::ReadArchive(const ui::NodeArchive& archive) {
    UI_Button::ReadArchive(archive);
    items = archive.GetTextArray(kSection, "popupItems");
    // A loaded popup starts on its first item, or on none if the list is empty, without notifying
    // anyone.
    value = items.empty() ? -1 : 0;
    alwaysNotify = archive.FindBool(kSection, "alwaysNotify").value_or(false);
    drawDivider = archive.FindBool(kSection, "drawDivider").value_or(true);
    fontSize = archive.FindFloat(kSection, "fontSize").value_or(fontSize);
}

std::string UI_Popup::DefaultAdapterName() const {
    return "moxui::controls::UI_Popup";
}

}  // namespace moxui::controls
