/*
 * Lets a presenter that implements only Present receive detailed alerts too: the default
 * PresentDetailed drops the details and forwards the rest.
 */
#include "vell/uisupport/AlertPresenter.h"

namespace vell::uisupport {

AlertPresenter::~AlertPresenter() = default;

void AlertPresenter::PresentDetailed(AlertKind kind, const std::u16string& title,
                                     const std::u16string& message, const std::u16string&,
                                     moxui::ui::UI_Node* parent) {
    Present(kind, title, message, parent);
}

}  // namespace vell::uisupport
