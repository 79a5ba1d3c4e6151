/*
 * Lets assistive clients press buttons and combo boxes, read and set a combo box's choice as a
 * number, and walk its choices as a menu of item objects. A request reaches the control through a
 * chain of pointers, item to menu to combo object to node, and a null link yields an empty,
 * failing or defunct answer. Presses and picks are not done inside the client's call: they are
 * queued with RunSoon and check their conditions again when they run. Menus and items hold
 * uncounted back pointers, which the owner clears before it drops its reference.
 */
#if MOXUI_HAVE_ATK

#include <algorithm>

#include "accessibility/AtkObjectParts.h"
#include "moxui/controls/UI_InteractiveControlView.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/ui/OS_Window.h"

// GLib's type macros cast between function types by design.
#pragma GCC diagnostic ignored "-Wcast-function-type"
#pragma GCC visibility push(hidden)

namespace moxui::accessibility {

// ---- Buttons: press -----------------------------------------------------------------------------

// Presses `node` once the current call has returned, if it can still be pressed then.
void PressSoon(ui::UI_Node* node) {
    // The queued lambda copies this counted pointer, so the node stays alive until the lambda has
    // run, even if its window drops it in the meantime.
    ui::UI_Node::Ptr keep(node);
    RunSoon([keep] {
        auto* control = dynamic_cast<controls::UI_InteractiveControlView*>(keep.get());
        // The window may have closed between queueing and running; the press is then dropped
        // without a report.
        if (control != nullptr && IsOpenWindow(keep->GetWindow())) {
            control->Press();
        }
    });
}

gint PressGetNActions(AtkAction*) {
    return 1;
}

// Index 0 is the sole action, matching the count of 1 above; another index gets null.
const gchar* PressGetName(AtkAction*, gint index) {
    return index == 0 ? "press" : nullptr;
}

const gchar* PressGetDescription(AtkAction* action, gint index) {
    if (index != 0) {
        return nullptr;
    }
    // Buttons and combo boxes share this action interface, so the wording has to come from the
    // object's kind.
    return AsNode(action)->kind == NodeKind::kCombo ? "Opens the list of choices"
                                                    : "Presses the button";
}

// Refuses at once for a wrong index, a defunct object or an unreachable node. TRUE says only that
// the press was queued, since PressSoon may still drop it.
gboolean PressDoAction(AtkAction* action, gint index) {
    MoxNode* self = AsNode(action);
    if (index != 0 || self->node == nullptr || !self->node->UI_IsReachable()) {
        return FALSE;
    }
    PressSoon(self->node);
    return TRUE;
}

void mox_press_action_init(AtkActionIface* iface) {
    iface->get_n_actions = PressGetNActions;
    iface->get_name = PressGetName;
    iface->get_description = PressGetDescription;
    iface->do_action = PressDoAction;
}

// The macro defines mox_button_get_type, which registers the type on its first call. The parent is
// MoxNode, so names, states and relations come from there and just the action is added.
G_DEFINE_TYPE_WITH_CODE(MoxButton, mox_button, mox_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, mox_press_action_init))

void mox_button_init(MoxButton*) {}
// Both functions are empty but must exist, because the type macro refers to them. GObject
// zero-fills new instances and starts a class with its parent's methods.
void mox_button_class_init(MoxButtonClass*) {}

// ---- Combo boxes: press, value ------------------------------------------------------------------

controls::UI_Popup* PopupOf(gpointer object) {
    // A defunct object has a null node, and dynamic_cast turns null into null, so callers need a
    // single test for "gone" and "not a popup".
    return dynamic_cast<controls::UI_Popup*>(AsNode(object)->node);
}

// The index is checked against the list as it is when the lambda runs: a queued index 4 is dropped
// if only three items are left by then.
void PickSoon(controls::UI_Popup& popup, std::int32_t index) {
    boost::intrusive_ptr<controls::UI_Popup> keep(&popup);
    RunSoon([keep, index] {
        if (IsOpenWindow(keep->GetWindow()) && keep->UI_IsReachable() && index >= 0 &&
            static_cast<std::size_t>(index) < keep->GetItems().size()) {
            keep->PickItem(index);
        }
    });
}

// The value is the index of the chosen item, or -1 when the popup is gone. Either out pointer may
// be null.
void ComboGetValueAndText(AtkValue* value, gdouble* current, gchar** text) {
    const controls::UI_Popup* popup = PopupOf(value);
    const std::int32_t index = popup != nullptr ? popup->GetValue() : -1;
    if (current != nullptr) {
        *current = index;
    }
    // No text: the ATK bridge asks for it and never frees it. A client reads the chosen text
    // as the name of the menu's selected item.
    if (text != nullptr) {
        *text = nullptr;
    }
}

AtkRange* ComboGetRange(AtkValue* value) {
    const controls::UI_Popup* popup = PopupOf(value);
    // The size becomes a double before 1 is taken off, so an empty list gives -1 instead of
    // wrapping round, and is then raised to 0. Five items give the range 0 to 4.
    const double last = popup != nullptr ? static_cast<double>(popup->GetItems().size()) - 1 : -1;
    return atk_range_new(0, std::max(last, 0.0), nullptr);
}

gdouble ComboGetIncrement(AtkValue*) {
    return 1;
}

void ComboSetValue(AtkValue* value, gdouble newValue) {
    if (controls::UI_Popup* popup = PopupOf(value)) {
        // Adding a half before the cast rounds a positive value to the nearest index: 2.6 becomes
        // 3.1 and then 3, while 1.4 becomes 1.9 and then 1.
        PickSoon(*popup, static_cast<std::int32_t>(newValue + 0.5));
    }
}

void ComboGetCurrentValue(AtkValue* value, GValue* out) {
    const controls::UI_Popup* popup = PopupOf(value);
    // g_value_init needs a zeroed GValue, so the caller must not pass one that already has a type.
    g_value_init(out, G_TYPE_INT);
    g_value_set_int(out, popup != nullptr ? popup->GetValue() : -1);
}

void ComboGetMinimumValue(AtkValue*, GValue* out) {
    g_value_init(out, G_TYPE_INT);
    g_value_set_int(out, 0);
}

void ComboGetMaximumValue(AtkValue* value, GValue* out) {
    const controls::UI_Popup* popup = PopupOf(value);
    g_value_init(out, G_TYPE_INT);
    // Agrees with ComboGetRange: five items give 4, and both one item and none give 0.
    g_value_set_int(out,
                    popup != nullptr ? std::max<int>(0, int(popup->GetItems().size()) - 1) : 0);
}

gboolean ComboSetCurrentValue(AtkValue* value, const GValue* in) {
    controls::UI_Popup* popup = PopupOf(value);
    GValue asInt = G_VALUE_INIT;
    g_value_init(&asInt, G_TYPE_INT);
    // Clients send the value as a double; the items are counted.
    const bool converted = g_value_transform(in, &asInt) != FALSE;
    // Read before the unset, which clears the value. After a failed conversion the number means
    // nothing, and the test below rejects it.
    const gint index = g_value_get_int(&asInt);
    g_value_unset(&asInt);
    if (popup == nullptr || !converted) {
        return FALSE;
    }
    // Checked here so that the client hears of a bad index; PickSoon checks again because the list
    // can change before the pick runs.
    if (index < 0 || static_cast<std::size_t>(index) >= popup->GetItems().size()) {
        return FALSE;
    }
    PickSoon(*popup, index);
    return TRUE;
}

void mox_combo_value_init(AtkValueIface* iface) {
    iface->get_value_and_text = ComboGetValueAndText;
    iface->get_range = ComboGetRange;
    iface->get_increment = ComboGetIncrement;
    iface->set_value = ComboSetValue;
    iface->get_current_value = ComboGetCurrentValue;
    iface->get_minimum_value = ComboGetMinimumValue;
    iface->get_maximum_value = ComboGetMaximumValue;
    iface->set_current_value = ComboSetCurrentValue;
}

// Reuses the button's action setup and adds the value interface, so a client can open the list or
// choose by number.
G_DEFINE_TYPE_WITH_CODE(MoxCombo, mox_combo, mox_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, mox_press_action_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, mox_combo_value_init))

void mox_combo_init(MoxCombo*) {}
void mox_combo_class_init(MoxComboClass*) {}

// ---- The combo box's menu and its items ---------------------------------------------------------

G_DEFINE_TYPE(MoxMenu, mox_menu, ATK_TYPE_OBJECT)

MoxMenu* AsMenu(gpointer object) {
    return reinterpret_cast<MoxMenu*>(object);
}

// Either link can be cut: NodeFinalize clears `combo`, and MakeDefunct clears the combo object's
// `node`.
controls::UI_Popup* PopupOfMenu(const MoxMenu* menu) {
    return menu->combo != nullptr ? dynamic_cast<controls::UI_Popup*>(menu->combo->node) : nullptr;
}

// Declared ahead because MenuRefChild creates items, while the item type is defined further down.
AtkObject* MakeMenuItem(MoxMenu* menu, std::int32_t index);

const gchar* MenuGetName(AtkObject* object) {
    MoxMenu* self = AsMenu(object);
    const controls::UI_Popup* popup = PopupOfMenu(self);
    // The string is held through the object's `name` field, which MenuFinalize frees; the caller
    // must not free it.
    return popup != nullptr ? Keep(self->name, UTF16to8(popup->UI_GetAccessibleName())) : nullptr;
}

gint MenuGetNChildren(AtkObject* object) {
    const controls::UI_Popup* popup = PopupOfMenu(AsMenu(object));
    return popup != nullptr ? static_cast<gint>(popup->GetItems().size()) : 0;
}

// Makes item objects on first request and keeps them, so asking twice for an index gives the same
// object.
AtkObject* MenuRefChild(AtkObject* object, gint index) {
    MoxMenu* self = AsMenu(object);
    if (index < 0 || index >= MenuGetNChildren(object)) {
        return nullptr;
    }
    auto& items = *self->items;
    // Slots fill in any order: asking first for index 3 grows the list to four entries and leaves
    // 0 to 2 null until they are wanted.
    if (items.size() <= static_cast<std::size_t>(index)) {
        items.resize(static_cast<std::size_t>(index) + 1, nullptr);
    }
    if (items[static_cast<std::size_t>(index)] == nullptr) {
        items[static_cast<std::size_t>(index)] = MakeMenuItem(self, index);
    }
    // The list keeps its own reference; the added one belongs to the caller, as ATK expects of
    // ref_child.
    return ATK_OBJECT(g_object_ref(items[static_cast<std::size_t>(index)]));
}

AtkObject* MenuGetParent(AtkObject* object) {
    MoxMenu* self = AsMenu(object);
    return self->combo != nullptr ? ATK_OBJECT(self->combo) : nullptr;
}

// The menu is the combo box's single child, so its index is 0 while the combo object exists.
gint MenuGetIndexInParent(AtkObject* object) {
    return AsMenu(object)->combo != nullptr ? 0 : -1;
}

AtkStateSet* MenuRefStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    const controls::UI_Popup* popup = PopupOfMenu(AsMenu(object));
    if (popup == nullptr) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    if (ChainEnabled(*popup)) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    return set;
}

// Clients may still hold items after the menu goes. Their back pointer is cleared before the
// unref, which may free the item, and survivors then report themselves defunct.
void MenuFinalize(GObject* object) {
    MoxMenu* self = AsMenu(object);
    for (AtkObject* item : *self->items) {
        if (item != nullptr) {
            reinterpret_cast<MoxMenuItem*>(item)->menu = nullptr;
            g_object_unref(item);
        }
    }
    delete self->items;
    g_free(self->name);
    G_OBJECT_CLASS(mox_menu_parent_class)->finalize(object);
}

void mox_menu_init(MoxMenu* self) {
    // GObject allocates instances without running C++ constructors, so the vector is a pointer,
    // made here and deleted in MenuFinalize.
    self->items = new std::vector<AtkObject*>();
}

void mox_menu_class_init(MoxMenuClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = MenuGetName;
    atk->get_n_children = MenuGetNChildren;
    atk->ref_child = MenuRefChild;
    atk->get_parent = MenuGetParent;
    atk->get_index_in_parent = MenuGetIndexInParent;
    atk->ref_state_set = MenuRefStateSet;
    G_OBJECT_CLASS(klass)->finalize = MenuFinalize;
}

// The creation reference passes to the combo object, which drops it in NodeFinalize. `combo` is
// left uncounted, as a counted one would form a cycle.
AtkObject* MakeMenuObject(MoxNode* combo) {
    auto* menu = static_cast<MoxMenu*>(g_object_new(mox_menu_get_type(), nullptr));
    menu->combo = combo;
    ATK_OBJECT(menu)->role = ATK_ROLE_MENU;
    return ATK_OBJECT(menu);
}

MoxMenuItem* AsMenuItem(gpointer object) {
    return reinterpret_cast<MoxMenuItem*>(object);
}

// An item whose index is past the end counts as gone: after a list shrinks from five to three,
// items 3 and 4 lose their name and turn defunct.
controls::UI_Popup* PopupOfItem(const MoxMenuItem* item) {
    controls::UI_Popup* popup = item->menu != nullptr ? PopupOfMenu(item->menu) : nullptr;
    const bool inRange = popup != nullptr && item->index >= 0 &&
                         static_cast<std::size_t>(item->index) < popup->GetItems().size();
    return inRange ? popup : nullptr;
}

const gchar* ItemGetName(AtkObject* object) {
    MoxMenuItem* self = AsMenuItem(object);
    const controls::UI_Popup* popup = PopupOfItem(self);
    return popup != nullptr ? Keep(self->name, UTF16to8(popup->GetItems()[self->index])) : nullptr;
}

AtkObject* ItemGetParent(AtkObject* object) {
    MoxMenuItem* self = AsMenuItem(object);
    return self->menu != nullptr ? ATK_OBJECT(self->menu) : nullptr;
}

gint ItemGetIndexInParent(AtkObject* object) {
    return PopupOfItem(AsMenuItem(object)) != nullptr ? AsMenuItem(object)->index : -1;
}

AtkStateSet* ItemRefStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    const controls::UI_Popup* popup = PopupOfItem(AsMenuItem(object));
    if (popup == nullptr) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
    if (ChainEnabled(*popup)) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    // Compared on each request and not stored, so the selection follows the popup without updates
    // to the items.
    if (popup->GetValue() == AsMenuItem(object)->index) {
        atk_state_set_add_state(set, ATK_STATE_SELECTED);
        atk_state_set_add_state(set, ATK_STATE_CHECKED);
    }
    return set;
}

gint ItemGetNActions(AtkAction*) {
    return 1;
}

const gchar* ItemGetActionName(AtkAction*, gint index) {
    return index == 0 ? "click" : nullptr;
}

// Clicking an item picks it directly, without opening the popup first; as with a press, TRUE means
// queued.
gboolean ItemDoAction(AtkAction* action, gint index) {
    MoxMenuItem* self = AsMenuItem(action);
    controls::UI_Popup* popup = PopupOfItem(self);
    if (index != 0 || popup == nullptr || !popup->UI_IsReachable()) {
        return FALSE;
    }
    PickSoon(*popup, self->index);
    return TRUE;
}

void mox_item_action_init(AtkActionIface* iface) {
    iface->get_n_actions = ItemGetNActions;
    iface->get_name = ItemGetActionName;
    iface->do_action = ItemDoAction;
}

G_DEFINE_TYPE_WITH_CODE(MoxMenuItem, mox_menu_item, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, mox_item_action_init))

void ItemFinalize(GObject* object) {
    g_free(AsMenuItem(object)->name);
    G_OBJECT_CLASS(mox_menu_item_parent_class)->finalize(object);
}

void mox_menu_item_init(MoxMenuItem*) {}

void mox_menu_item_class_init(MoxMenuItemClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = ItemGetName;
    atk->get_parent = ItemGetParent;
    atk->get_index_in_parent = ItemGetIndexInParent;
    atk->ref_state_set = ItemRefStateSet;
    G_OBJECT_CLASS(klass)->finalize = ItemFinalize;
}

// The creation reference goes to the menu's `items`, and `menu` stays uncounted for the same
// reason as the menu's `combo`.
AtkObject* MakeMenuItem(MoxMenu* menu, std::int32_t index) {
    auto* item = static_cast<MoxMenuItem*>(g_object_new(mox_menu_item_get_type(), nullptr));
    item->menu = menu;
    item->index = index;
    ATK_OBJECT(item)->role = ATK_ROLE_MENU_ITEM;
    return ATK_OBJECT(item);
}

}  // namespace moxui::accessibility

#pragma GCC visibility pop

#endif  // MOXUI_HAVE_ATK
