/*
 * Settles which display scale a backend uses. Resolve tries the caller's request, then the
 * environment variable, then the display's own figure, and falls back to 1. Out-of-range text is
 * refused with a reason, while a scale worked out from dpi is pulled into range.
 */
#include "moxui/backend/DisplayScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace moxui::backend {

std::optional<float> DisplayScale::Parse(const std::string& text, std::string* reason) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    // from_chars skips no blanks and ignores the locale, so " 2", "1.5x" and "1,5" all fail, the
    // last two because rest stops short of end. "inf" and "nan" do parse, hence the isfinite test.
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || rest != end || !std::isfinite(value)) {
        if (reason != nullptr) {
            *reason = "'" + text + "' is not a number";
        }
        return std::nullopt;
    }
    if (value < kMinimum || value > kMaximum) {
        if (reason != nullptr) {
            *reason = "'" + text + "' is outside 0.5 to 4";
        }
        return std::nullopt;
    }
    return value;
}

std::optional<float> DisplayScale::FromEnvironment() {
    const char* value = std::getenv(kEnvironmentVariable);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::string reason;
    const std::optional<float> scale = Parse(value, &reason);
    if (!scale) {
        std::cerr << "warning: " << kEnvironmentVariable << " ignored: " << reason << '\n';
    }
    return scale;
}

std::optional<float> DisplayScale::FromDpi(float dpi) {
    // Negated so that NaN, which fails every comparison, is refused along with zero and below.
    if (!(dpi > 0.0f) || !std::isfinite(dpi)) {
        return std::nullopt;
    }
    // Quarter steps: 120 dpi gives 1.25, 144 gives 1.5; a display that reports 97 dpi stays 1.
    const float scale = std::round(dpi / 96.0f * 4.0f) / 4.0f;
    // 30 dpi rounds to 0.25 and is raised to 0.5.
    return std::clamp(scale, kMinimum, kMaximum);
}

float DisplayScale::Resolve(std::optional<float> requested, std::optional<float> display) {
    if (requested) {
        return *requested;
    }
    if (const std::optional<float> environment = FromEnvironment()) {
        return *environment;
    }
    return display.value_or(1.0f);
}

}  // namespace moxui::backend
