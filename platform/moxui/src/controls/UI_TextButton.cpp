/*
 * Adds a text, its alignment and an indent to the base button, reads them from an archive, and
 * offers the text as accessible name when the base has none.
 */
#include "moxui/controls/UI_TextButton.h"

#include <cmath>

#include "moxui/ui/NodeArchive.h"

namespace moxui::controls {

namespace {
constexpr const char* kSection = "moxui::controls::UI_TextButton";
}

void UI_TextButton::ReadArchive(const ui::NodeArchive& archive) {
    UI_Button::ReadArchive(archive);
    text = archive.GetText(kSection, "text");
    // A missing key leaves the alignment as it was.
    if (std::optional<std::int32_t> align = archive.FindChoice(kSection, "textAlignment")) {
        if (*align < 0 || *align > 2) {
            archive.Fail("\"textAlignment\" " + std::to_string(*align) + " is not 0, 1 or 2");
        }
        textAlignment = static_cast<TextAlignment>(*align);
    }
    // Layouts store denormal garbage here that means zero; keep only real indents.
    float indent = archive.FindFloat(kSection, "textIndent").value_or(0.0f);
    // std::isnormal is false for zero, denormals, infinities and NaN, so these all become 0; an
    // ordinary negative indent is kept.
    textIndent = std::isnormal(indent) ? indent : 0.0f;
}

std::string UI_TextButton::DefaultAdapterName() const {
    return "moxui::controls::UI_TextButton";
}

std::u16string UI_TextButton::UI_GetAccessibleName() const {
    std::u16string name = UI_Button::UI_GetAccessibleName();
    return name.empty() ? text : name;
}

}  // namespace moxui::controls
