#include "DialogParent.h"

#include <moxui/backend/HeadlessBackend.h>
#include <moxui/backend/WindowBackend.h>

namespace examplehost {

DialogParent::DialogParent() = default;

DialogParent::~DialogParent() {
    window.reset();
    current.reset();
    backend.reset();
}

moxui::ui::UI_Node* DialogParent::For(std::uint64_t) {
    if (!window) {
        backend = moxui::backend::CreateWindowBackend();
        if (!backend) {
            backend = std::make_unique<moxui::backend::HeadlessBackend>();
        }
        current = std::make_unique<moxui::backend::ScopedDisplayBackend>(*backend);
        window.reset(new moxui::ui::OS_Window);
        window->SetDrawSupplier(backend->GetDrawSupplier());
        window->UI_SetGlobalStructureRect({0, 0, 1280, 800});
    }
    return window.get();
}

}  // namespace examplehost
