#pragma once

#include <string>

namespace moxui::pictor {

// The drawing supplier a window hands out to its nodes: what drawing needs to know of the
// display the window is on. The renderer extends what a supplier offers.
class SupplierInterface {
public:
    virtual ~SupplierInterface() = default;

    // Device pixels per toolkit unit (1 on the headless backend).
    virtual float GetDisplayScale() const = 0;
    // The backend's name: "headless" or "window".
    virtual std::string GetBackendName() const = 0;
};

}  // namespace moxui::pictor
