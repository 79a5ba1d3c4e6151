/*
 * Records alerts in two parallel lists, both filled by PresentDetailed, so an index means the same
 * alert in each.
 */
#include "support/RecordingAlertPresenter.h"

namespace testsupport {

void RecordingAlertPresenter::Present(vell::uisupport::AlertKind kind, const std::u16string& title,
                                      const std::u16string& message, moxui::ui::UI_Node* parent) {
    // A plain alert is recorded as a detailed one with empty details.
    PresentDetailed(kind, title, message, {}, parent);
}

void RecordingAlertPresenter::PresentDetailed(vell::uisupport::AlertKind kind,
                                              const std::u16string& title,
                                              const std::u16string& message,
                                              const std::u16string& details,
                                              moxui::ui::UI_Node* parent) {
    // The record holds only whether there was a parent; the pointer itself goes into `parents`.
    shown.push_back({kind, title, message, parent != nullptr, details});
    parents.push_back(parent);
}

}  // namespace testsupport
