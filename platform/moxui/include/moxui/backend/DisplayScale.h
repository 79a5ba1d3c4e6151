#pragma once

#include <optional>
#include <string>

namespace moxui::backend {

// The display scale: device pixels per toolkit unit. Dialogs are laid out in toolkit units
// (logical pixels) at every scale; the backends draw them at the scale, so a window on a
// 192 dpi screen is twice as many pixels across and its text and lines stay sharp.
//
// Where the scale comes from, first that applies: what the caller asks for (a host's --scale
// option), the TESSEL_SCALE environment variable, the display's resolution / 96 (the window
// backend only), and 1.
class DisplayScale {
public:
    static constexpr float kMinimum = 0.5f;
    static constexpr float kMaximum = 4.0f;
    static constexpr const char* kEnvironmentVariable = "TESSEL_SCALE";

    // The scale written in `text` ("2", "1.5"); nothing for text that is not a number from
    // kMinimum to kMaximum, with the reason in `reason` when it is given.
    static std::optional<float> Parse(const std::string& text, std::string* reason = nullptr);

    // The scale TESSEL_SCALE asks for; nothing when it is unset or empty. A value that is not
    // a usable scale is ignored with a warning on stderr: a stray environment setting must not
    // keep a dialog from opening.
    static std::optional<float> FromEnvironment();

    // A scale from a display's resolution in dots per inch: dpi / 96, kept in range; nothing
    // for a resolution that is not above zero.
    static std::optional<float> FromDpi(float dpi);

    // The scale to use: `requested`, else the environment's, else `display`, else 1.
    static float Resolve(std::optional<float> requested, std::optional<float> display = {});
};

}  // namespace moxui::backend
