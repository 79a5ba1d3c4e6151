/*
 * Loads a text label's settings from an archive and keeps its text, asking for a redraw and
 * telling the accessibility hooks when SetValue changes it.
 */
#include "moxui/controls/UI_StaticText.h"

#include "accessibility/AccessibilityHooks.h"
#include "moxui/ui/NodeArchive.h"

namespace moxui::controls {

namespace {

constexpr const char* kSection = "moxui::controls::UI_StaticText";

// Reads an enum stored as a number; a missing key gives the fallback, and last is the highest
// number allowed, itself included.
template <typename Enum>
Enum ReadChoice(const ui::NodeArchive& archive, const char* key, Enum fallback, std::int32_t last) {
    std::optional<std::int32_t> choice = archive.FindChoice(kSection, key);
    if (!choice) {
        return fallback;
    }
    if (*choice < 0 || *choice > last) {
        archive.Fail("\"" + std::string(key) + "\" " + std::to_string(*choice) +
                     " is out of range");
    }
    return static_cast<Enum>(*choice);
}

}  // namespace

void UI_StaticText::ReadArchive(const ui::NodeArchive& archive) {
    UI_ControlView::ReadArchive(archive);
    value = archive.GetText(kSection, "text");
    // The members' present values serve as fallbacks, so a key missing from the archive leaves its
    // setting as it was.
    alignment = ReadChoice(archive, "alignment", alignment, 2);
    truncation = ReadChoice(archive, "textTruncation", truncation, 3);
    fontSize = archive.FindFloat(kSection, "fontSize").value_or(fontSize);
    multiLine = archive.FindBool(kSection, "multiLine").value_or(multiLine);
}

std::string UI_StaticText::DefaultAdapterName() const {
    return "moxui::controls::UI_StaticText";
}

void UI_StaticText::SetValue(const std::u16string& text) {
    // Setting the same text again causes neither a redraw nor a notice.
    if (text == value) {
        return;
    }
    value = text;
    UI_Invalidate();
    if (accessibility::AccessibilityHooks* hooks = accessibility::GetHooks()) {
        hooks->TextChanged(*this);
    }
}

std::u16string UI_StaticText::UI_GetAccessibleName() const {
    std::u16string name = UI_ControlView::UI_GetAccessibleName();
    // A name from the base class wins; otherwise the shown text serves as the name.
    return name.empty() ? value : name;
}

}  // namespace moxui::controls
