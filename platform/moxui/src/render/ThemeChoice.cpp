/*
 * Turns a theme choice into a palette. Explicit choices are taken as they are; a desktop choice
 * follows the environment variable if it names a theme, and otherwise the desktop's preference.
 * The process-wide choice sits behind a mutex and is copied out, so resolving it happens without
 * the lock held.
 */
#include "moxui/render/ThemeChoice.h"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "moxui/render/DesktopColorScheme.h"

namespace moxui::render {

namespace {

// The host's choice for the process (docs/architecture.md, process-wide objects).
struct ProcessTheme {
    std::mutex mutex;
    ThemeChoice choice;
};

// Built on first use, so it can be called while other static objects are still being set up.
ProcessTheme& Process() {
    static ProcessTheme theme;
    return theme;
}

// Unset and empty both mean no override. An unknown name also counts as none, but prints a warning
// on each call.
std::optional<ThemeChoice::Kind> FromEnvironment() {
    const char* value = std::getenv(kThemeEnvironmentVariable);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    const std::optional<ThemeChoice::Kind> kind = ParseThemeName(value);
    if (!kind) {
        std::cerr << "warning: " << kThemeEnvironmentVariable << " ignored: '" << value
                  << "' is neither light nor dark\n";
    }
    return kind;
}

}  // namespace

// The match is exact and case-sensitive: "Dark" gives nullopt.
std::optional<ThemeChoice::Kind> ParseThemeName(std::string_view name) {
    if (name == "light") {
        return ThemeChoice::Kind::kLight;
    }
    if (name == "dark") {
        return ThemeChoice::Kind::kDark;
    }
    return std::nullopt;
}

Palette ResolvePalette(const ThemeChoice& choice) {
    ThemeChoice::Kind kind = choice.kind;
    if (kind == ThemeChoice::Kind::kDesktop) {
        kind = FromEnvironment().value_or(DesktopPrefersDark() ? ThemeChoice::Kind::kDark
                                                               : ThemeChoice::Kind::kLight);
    }
    switch (kind) {
        case ThemeChoice::Kind::kColors:
            return Palette::FromColors(choice.colors);
        case ThemeChoice::Kind::kDark:
            return Palette::Dark();
        case ThemeChoice::Kind::kLight:
        // kDesktop was replaced by kDark or kLight above; it is listed so that the switch names
        // each kind.
        case ThemeChoice::Kind::kDesktop:
            break;
    }
    return Palette::Light();
}

void SetProcessTheme(const ThemeChoice& choice) {
    ProcessTheme& theme = Process();
    const std::lock_guard lock(theme.mutex);
    theme.choice = choice;
}

// The copy is made while the lock is held, so a concurrent SetProcessTheme cannot leave it half
// written.
ThemeChoice GetProcessTheme() {
    ProcessTheme& theme = Process();
    const std::lock_guard lock(theme.mutex);
    return theme.choice;
}

Palette ResolveProcessPalette() {
    return ResolvePalette(GetProcessTheme());
}

}  // namespace moxui::render
