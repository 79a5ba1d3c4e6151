#pragma once

#include <string>

#include "vell/uisupport/AlertPresenter.h"

namespace moxui::ui {
class UI_Node;
}

namespace vell::uisupport {

// The framework's alerts. Each one goes to the installed presenter. With none installed it is
// recorded in AlertLog and never lost: it is shown on the current display backend when there is
// one, and otherwise written to stderr as "title: message" (then " (details)" when it has them);
// then it counts as dismissed.
class Alert {
public:
    // Shows a caution alert and returns once it is dismissed. `parent` may be null.
    static void ShowCaution(const std::u16string& title, const std::u16string& message,
                            moxui::ui::UI_Node* parent);
    // The same with a details line below the message, dimmed (AlertPresenter::PresentDetailed);
    // empty details make it the alert above.
    static void ShowCaution(const std::u16string& title, const std::u16string& message,
                            const std::u16string& details, moxui::ui::UI_Node* parent);

    // Installs `presenter` (null: record alerts only) and returns the one installed before.
    // The caller keeps ownership and must uninstall a presenter before destroying it.
    static AlertPresenter* SetPresenter(AlertPresenter* presenter);
    static AlertPresenter* GetPresenter();
};

}  // namespace vell::uisupport
