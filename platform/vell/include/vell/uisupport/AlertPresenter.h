#pragma once

#include <string>

namespace moxui::ui {
class UI_Node;
}

namespace vell::uisupport {

enum class AlertKind { kCaution };

// Shows alerts on behalf of Alert. A display backend installs one with Alert::SetPresenter; the
// presenter decides how the alert reaches the user and returns once it has been dismissed.
class AlertPresenter {
public:
    virtual ~AlertPresenter();

    // `parent` is the node the alert belongs to, or null for an application-wide alert.
    virtual void Present(AlertKind kind, const std::u16string& title, const std::u16string& message,
                         moxui::ui::UI_Node* parent) = 0;
    // An alert with a details line below its message (the file concerned, say). A presenter
    // that shows details overrides this; the base presents the alert without them.
    virtual void PresentDetailed(AlertKind kind, const std::u16string& title,
                                 const std::u16string& message, const std::u16string& details,
                                 moxui::ui::UI_Node* parent);
};

}  // namespace vell::uisupport
