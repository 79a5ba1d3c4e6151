/*
 * Turns a key's written name into a key event. Modifier prefixes are taken off the front and
 * gathered as bits, then the rest is looked up among the named keys, and failing that must be a
 * single printable character.
 */
#include "KeyNames.h"

#include <array>
#include <utility>

namespace tesselhost {

namespace {

using moxui::ui::Key;

constexpr std::array<std::pair<std::string_view, Key>, 14> kKeys{{
    {"Return", Key::kReturn},
    {"Escape", Key::kEscape},
    {"Tab", Key::kTab},
    {"Space", Key::kSpace},
    {"Up", Key::kUp},
    {"Down", Key::kDown},
    {"Left", Key::kLeft},
    {"Right", Key::kRight},
    {"Home", Key::kHome},
    {"End", Key::kEnd},
    {"PageUp", Key::kPageUp},
    {"PageDown", Key::kPageDown},
    {"Backspace", Key::kBackspace},
    {"Delete", Key::kDelete},
}};

constexpr std::array<std::pair<std::string_view, unsigned char>, 3> kModifiers{{
    {"Ctrl+", moxui::ui::kModControl},
    {"Shift+", moxui::ui::kModShift},
    {"Alt+", moxui::ui::kModAlt},
}};

// Takes one modifier prefix off `name`; false when it starts with none.
bool TakeModifier(std::string_view& name, unsigned char& bits) {
    for (const auto& [prefix, bit] : kModifiers) {
        // "Ctrl++" is Ctrl and the plus key: a prefix needs something after it.
        if (name.size() > prefix.size() && name.starts_with(prefix)) {
            // Shortens the caller's view, so the next call sees the following prefix. "Alt+" with
            // nothing after it is left whole and is later refused as a name.
            name.remove_prefix(prefix.size());
            bits |= bit;
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<moxui::ui::KeyEvent> ParseKeyName(std::string_view name) {
    unsigned char bits = 0;
    while (TakeModifier(name, bits)) {
    }
    moxui::ui::KeyEvent event;
    event.modifiers = moxui::ui::Modifiers(bits);
    for (const auto& [keyName, key] : kKeys) {
        if (name == keyName) {
            event.key = key;
            return event;
        }
    }
    // The range '!' to '~' leaves out the space character, which a script has to write as Space.
    if (name.size() != 1 || name[0] < '!' || name[0] > '~') {
        return std::nullopt;
    }
    char c = name[0];
    // "Ctrl+A" becomes 'a' with the control bit, while "Shift+A" and a plain "A" keep the capital.
    if ((bits & (moxui::ui::kModControl | moxui::ui::kModAlt)) != 0 && c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
    }
    event.key = Key::kCharacter;
    event.character = static_cast<char16_t>(c);
    return event;
}

}  // namespace tesselhost
