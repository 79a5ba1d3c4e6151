/*
 * Gives the ATK object types their common tools: strings that stay valid after a getter returns,
 * tests over a node's whole parent chain, extents in the coordinates ATK asks for, and conversion
 * between UTF-16 indices and character offsets. Extents take one path: a rectangle in window
 * coordinates is first placed on the screen in device pixels, then made relative to the window or
 * the parent if asked. Nothing is remembered between calls here; a string that must last is stored
 * in the caller's own field.
 */
#if MOXUI_HAVE_ATK

#include <algorithm>

#include "accessibility/AtkObjectParts.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/pictor/SupplierInterface.h"
#include "moxui/ui/OS_Window.h"

// GLib's type macros cast between function types by design.
#pragma GCC diagnostic ignored "-Wcast-function-type"
#pragma GCC visibility push(hidden)

namespace moxui::accessibility {

// ---- Helpers every role's objects use -----------------------------------------------------------

// Replaces a kept string with `text` and returns it.
const gchar* Keep(gchar*& kept, const std::string& text) {
    // Frees what the last call on the same field returned, so a result may be used only until the
    // next call with that field.
    g_free(kept);
    kept = g_strdup(text.c_str());
    return kept;
}

bool ChainEnabled(const ui::UI_Node& node) {
    for (const ui::UI_Node* n = &node; n != nullptr; n = n->GetParent()) {
        if (!n->UI_IsEnabled()) {
            return false;
        }
    }
    return true;
}

bool ChainVisible(const ui::UI_Node& node) {
    for (const ui::UI_Node* n = &node; n != nullptr; n = n->GetParent()) {
        if (!n->UI_IsVisible()) {
            return false;
        }
    }
    return true;
}

bool IsOpenWindow(const ui::OS_Window* window) {
    const auto& open = OpenWindows();
    return window != nullptr && std::find(open.begin(), open.end(), window) != open.end();
}

float ScaleOf(const ui::UI_Node& node) {
    const pictor::SupplierInterface* supplier = node.UI_GetDrawSupplier();
    return supplier != nullptr ? supplier->GetDisplayScale() : 1.0f;
}

namespace {

// A rectangle in `node`'s window coordinates, on the screen (device pixels).
moxcore::geom::RectF ToScreen(const ui::UI_Node& node, const moxcore::geom::RectF& inWindow) {
    const ui::OS_Window* window = node.GetWindow();
    const float scale = ScaleOf(node);
    float left = inWindow.left;
    float top = inWindow.top;
    // The window's corner is added before scaling because both are in unscaled units: top 5 in a
    // window at 50 with scale 2 gives 110.
    if (window != nullptr) {
        left += static_cast<float>(window->UI_GetGlobalStructureRect().left);
        top += static_cast<float>(window->UI_GetGlobalStructureRect().top);
    }
    return {left * scale, top * scale, inWindow.width * scale, inWindow.height * scale};
}

void ZeroExtents(gint* x, gint* y, gint* width, gint* height) {
    for (gint* value : {x, y, width, height}) {
        if (value != nullptr) {
            *value = 0;
        }
    }
}

}  // namespace

void GiveExtents(const ui::UI_Node* node, const moxcore::geom::RectF& inWindow, AtkObject* parent,
                 AtkCoordType type, gint* x, gint* y, gint* width, gint* height) {
    if (node == nullptr) {
        ZeroExtents(x, y, width, height);
        return;
    }
    moxcore::geom::RectF screen = ToScreen(*node, inWindow);
    if (type == ATK_XY_WINDOW) {
        const ui::OS_Window* window = node->GetWindow();
        const float scale = ScaleOf(*node);
        if (window != nullptr) {
            screen.left -= static_cast<float>(window->UI_GetGlobalStructureRect().left) * scale;
            screen.top -= static_cast<float>(window->UI_GetGlobalStructureRect().top) * scale;
        }
    } else if (type == ATK_XY_PARENT && parent != nullptr && ATK_IS_COMPONENT(parent)) {
        gint px = 0;
        gint py = 0;
        // The parent's screen corner comes back in device pixels already, so it is subtracted
        // without scaling.
        atk_component_get_extents(ATK_COMPONENT(parent), &px, &py, nullptr, nullptr, ATK_XY_SCREEN);
        screen.left -= static_cast<float>(px);
        screen.top -= static_cast<float>(py);
    }
    // The half is added away from zero, so 2.5 gives 3 and -2.5 gives -3; a bare cast would cut
    // them to 2 and -2.
    const auto round = [](float v) { return static_cast<gint>(v >= 0 ? v + 0.5f : v - 0.5f); };
    if (x != nullptr) {
        *x = round(screen.left);
    }
    if (y != nullptr) {
        *y = round(screen.top);
    }
    if (width != nullptr) {
        *width = round(screen.width);
    }
    if (height != nullptr) {
        *height = round(screen.height);
    }
}

AtkAttributeSet* AddAttribute(AtkAttributeSet* set, const char* name, const std::string& value) {
    auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    attribute->name = g_strdup(name);
    attribute->value = g_strdup(value.c_str());
    // The new entry becomes the head, so the caller must go on with the returned list. Name and
    // value are copies, which atk_attribute_set_free releases with it.
    return g_slist_prepend(set, attribute);
}

// UTF-16 index <-> character (code point) offset, as ATK counts.
glong CharOffsetOf(const std::u16string& text, std::size_t units) {
    glong chars = 0;
    for (std::size_t i = 0; i < std::min(units, text.size()); ++i) {
        // The low half of a surrogate pair adds nothing, so a pair counts once: in "a", a pair and
        // "b", index 3 is offset 2.
        if (text[i] < 0xDC00 || text[i] > 0xDFFF) {
            ++chars;
        }
    }
    return chars;
}

std::size_t UnitsOf(const std::u16string& text, glong chars) {
    std::size_t i = 0;
    for (glong n = 0; n < chars && i < text.size(); ++n) {
        // A high surrogate steps over its pair. In a text that ends with a lone one, the step
        // passes the end, which the final min corrects.
        i += text[i] >= 0xD800 && text[i] < 0xDC00 ? 2 : 1;
    }
    return std::min(i, text.size());
}

std::u16string TextOfNode(const ui::UI_Node* node) {
    if (const auto* edit = dynamic_cast<const controls::UI_EditText*>(node)) {
        return edit->GetText();
    }
    if (const auto* label = dynamic_cast<const controls::UI_StaticText*>(node)) {
        return label->GetValue();
    }
    return {};
}

// The rows the tree's node shows, or null once it has gone.
AccessibleRows* RowsOf(MoxNode* tree) {
    return tree != nullptr && tree->node != nullptr ? tree->rows : nullptr;
}

// The C-style casts GObject code makes; the types are checked where objects are made.
MoxNode* AsNode(gpointer object) {
    return reinterpret_cast<MoxNode*>(object);
}

MoxRow* AsRow(gpointer object) {
    return reinterpret_cast<MoxRow*>(object);
}

}  // namespace moxui::accessibility

#pragma GCC visibility pop

#endif  // MOXUI_HAVE_ATK
