// The toolkit's accessibility objects read and driven through the ATK API itself, without a
// bus: what a screen reader would be told of a dialog's controls and of a tree's rows.
#include <atk/atk.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "moxui/accessibility/Accessibility.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/ui/UI_Dialog.h"
#include "support/FakeEntry.h"
#include "support/PresetRootTree.h"
#include "support/TreeWindow.h"

namespace {

using moxui::accessibility::GetAccessibleObject;
using testsupport::FakeEntry;

// The pointer is borrowed: a caller that needs the object after its node has gone must take a
// reference first.
AtkObject* Object(moxui::ui::UI_Node& node) {
    return static_cast<AtkObject*>(GetAccessibleObject(node));
}

// ATK hands over a new reference to the set, released here once the answer is copied out. Each
// call asks afresh, so a change to the node shows in the next call.
bool Has(AtkObject* object, AtkStateType state) {
    AtkStateSet* set = atk_object_ref_state_set(object);
    const bool has = atk_state_set_contains_state(set, state) != FALSE;
    g_object_unref(set);
    return has;
}

// Turns a null name into an empty string, so a check that must tell the two apart calls
// atk_object_get_name itself.
std::string Name(AtkObject* object) {
    const gchar* name = atk_object_get_name(object);
    return name != nullptr ? name : "";
}

// Runs what the objects left for after the current call (actions).
void RunDeferred() {
    // FALSE means do not block, so the loop ends as soon as GLib's default context has nothing
    // ready.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Counts a signal's emissions on one object.
struct SignalCount {
    SignalCount(gpointer object, const char* signal) {
        // Connected swapped, so the handler gets this counter as its first argument and ignores
        // the signal's own. GLib keeps the counter's address, so it must stay where it is. A
        // detail in the name, as in "children-changed::add", narrows what is counted.
        g_signal_connect_swapped(object, signal,
                                 G_CALLBACK(+[](SignalCount* self) { ++self->count; }), this);
        source = object;
    }
    // The counter holds no reference to the object, so it must be destroyed while the object still
    // lives.
    ~SignalCount() { g_signal_handlers_disconnect_by_data(source, this); }
    gpointer source;
    int count = 0;
};

// A dialog as the layouts make them: buttons, a label naming the view below it, a popup, a
// text field.
class DialogObjectsTest : public ::testing::Test {
protected:
    DialogObjectsTest() {
        moxui::accessibility::StartWithoutBus();
        dialog->UI_SetTitle(u"Import Things");
        // The origin 100, 50 differs from 0, 0 so that screen and window coordinates can be told
        // apart in the extents test.
        dialog->UI_SetGlobalStructureRect({100, 50, 400, 300});
        ok->SetText(u"OK");
        ok->UI_SetLocalRectF({300, 260, 80, 20});
        cancel->SetText(u"Cancel");
        cancel->SetWantsFocus(true);
        label->SetID("ViewLabel");
        label->SetValue(u"Project:");
        // Ties the view to the label by ID alone; the view's name and the relations in both
        // directions are expected to follow from it.
        view->SetAccessibleLabelID("ViewLabel");
        popup->AddItem(u"All");
        popup->AddItem(u"First");
        popup->AddItem(u"Second");
        popup->SetValue(1);
        // This order fixes the child indices the tests rely on, from ok at 0 to edit at 5.
        for (moxui::ui::UI_Node* node : std::initializer_list<moxui::ui::UI_Node*>{
                 ok.get(), cancel.get(), label.get(), view.get(), popup.get(), edit.get()}) {
            dialog->AddChild(node);
        }
        // The first button is the default one: StatesFollowTheNodes expects ATK_STATE_DEFAULT on
        // ok.
        dialog->SetButtons(ok.get(), cancel.get());
        // Starts out disabled so the tests can see a refused press and the change to enabled.
        ok->UI_SetDisabled(true);
        moxui::accessibility::WindowOpened(*dialog);
    }
    // Takes the window off the root, which outlives the fixture, so that a later test in the same
    // process counts only its own windows. After StatesFollowTheNodes this is a second close of
    // the same dialog.
    ~DialogObjectsTest() override { moxui::accessibility::WindowClosed(*dialog); }

    // These references hold the nodes for the whole test, which is why raw pointers to them can be
    // passed around.
    boost::intrusive_ptr<moxui::ui::UI_Dialog> dialog{new moxui::ui::UI_Dialog};
    boost::intrusive_ptr<moxui::controls::UI_TextButton> ok{new moxui::controls::UI_TextButton};
    boost::intrusive_ptr<moxui::controls::UI_TextButton> cancel{new moxui::controls::UI_TextButton};
    boost::intrusive_ptr<moxui::controls::UI_StaticText> label{new moxui::controls::UI_StaticText};
    boost::intrusive_ptr<moxui::ui::UI_Node> view{new moxui::ui::UI_Node};
    boost::intrusive_ptr<moxui::controls::UI_Popup> popup{new moxui::controls::UI_Popup};
    boost::intrusive_ptr<moxui::controls::UI_EditText> edit{new moxui::controls::UI_EditText};
};

// Checks the links both ways: the window must list each child at the expected index, and the child
// must name that window and index as its own.
TEST_F(DialogObjectsTest, RolesNamesAndTheTreeOfObjects) {
    AtkObject* window = Object(*dialog);
    EXPECT_EQ(atk_object_get_role(window), ATK_ROLE_DIALOG);
    EXPECT_EQ(Name(window), "Import Things");
    EXPECT_EQ(atk_object_get_parent(window), moxui::accessibility::GetRootObject());
    // The root's single child is this dialog, so the count also depends on earlier tests having
    // closed theirs.
    EXPECT_EQ(
        atk_object_get_n_accessible_children(ATK_OBJECT(moxui::accessibility::GetRootObject())), 1);
    // An ASSERT, because the loop below uses children 0 to 5 without checking for null.
    ASSERT_EQ(atk_object_get_n_accessible_children(window), 6);
    const struct {
        moxui::ui::UI_Node* node;
        AtkRole role;
        const char* name;
    } cases[] = {
        {ok.get(), ATK_ROLE_PUSH_BUTTON, "OK"},
        {cancel.get(), ATK_ROLE_PUSH_BUTTON, "Cancel"},
        {label.get(), ATK_ROLE_LABEL, "Project:"},
        {view.get(), ATK_ROLE_PANEL, "Project:"},  // named by the label above it
        {popup.get(), ATK_ROLE_COMBO_BOX, ""},
        {edit.get(), ATK_ROLE_ENTRY, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        AtkObject* child = atk_object_ref_accessible_child(window, gint(i));
        // Identity matters here: walking down from the window and asking for the node's object
        // must give the same AtkObject, not an equal one.
        EXPECT_EQ(child, Object(*cases[i].node));
        EXPECT_EQ(atk_object_get_role(child), cases[i].role);
        EXPECT_EQ(Name(child), cases[i].name);
        EXPECT_EQ(atk_object_get_parent(child), window);
        EXPECT_EQ(atk_object_get_index_in_parent(child), gint(i));
        g_object_unref(child);
    }
    // A label that changes renames the view it names.
    label->SetValue(u"Source:");
    // Read with no turn of the loop in between, so the new name must be there at once.
    EXPECT_EQ(Name(Object(*view)), "Source:");
}

// The first target of `object`'s relation of `type`, or null.
AtkObject* RelationTarget(AtkObject* object, AtkRelationType type) {
    AtkRelationSet* set = atk_object_ref_relation_set(object);
    AtkRelation* relation = atk_relation_set_get_relation_by_type(set, type);
    GPtrArray* targets = relation != nullptr ? atk_relation_get_target(relation) : nullptr;
    AtkObject* target = targets != nullptr && targets->len > 0
                            ? ATK_OBJECT(g_ptr_array_index(targets, 0))
                            : nullptr;
    // The target is returned without a reference of its own; the callers only compare its address.
    g_object_unref(set);
    return target;
}

// A client may start from either end, so both relations must be present. The cancel button has no
// label, and the label is not itself labelled, so both of those give null.
TEST_F(DialogObjectsTest, TheLabelAndTheViewItNamesPointAtEachOther) {
    EXPECT_EQ(RelationTarget(Object(*view), ATK_RELATION_LABELLED_BY), Object(*label));
    EXPECT_EQ(RelationTarget(Object(*label), ATK_RELATION_LABEL_FOR), Object(*view));
    EXPECT_EQ(RelationTarget(Object(*cancel), ATK_RELATION_LABELLED_BY), nullptr);
    EXPECT_EQ(RelationTarget(Object(*label), ATK_RELATION_LABELLED_BY), nullptr);
}

// Changes each node and reads the state again from its object, without running the loop, so states
// must be worked out from the node rather than announced later.
TEST_F(DialogObjectsTest, StatesFollowTheNodes) {
    EXPECT_FALSE(Has(Object(*ok), ATK_STATE_ENABLED));
    EXPECT_TRUE(Has(Object(*ok), ATK_STATE_DEFAULT));
    EXPECT_TRUE(Has(Object(*cancel), ATK_STATE_ENABLED));
    EXPECT_TRUE(Has(Object(*cancel), ATK_STATE_SHOWING));
    EXPECT_TRUE(Has(Object(*cancel), ATK_STATE_FOCUSABLE));
    EXPECT_FALSE(Has(Object(*cancel), ATK_STATE_FOCUSED));
    dialog->UI_SetFocus(cancel.get());
    EXPECT_TRUE(Has(Object(*cancel), ATK_STATE_FOCUSED));
    ok->UI_SetDisabled(false);
    EXPECT_TRUE(Has(Object(*ok), ATK_STATE_ENABLED));
    label->UI_Hide(true);
    // Hiding a node clears both states. Closing the window, further down, clears SHOWING on cancel
    // although that node was never hidden.
    EXPECT_FALSE(Has(Object(*label), ATK_STATE_VISIBLE));
    EXPECT_FALSE(Has(Object(*label), ATK_STATE_SHOWING));
    moxui::accessibility::WindowClosed(*dialog);
    EXPECT_FALSE(Has(Object(*cancel), ATK_STATE_SHOWING));
    EXPECT_EQ(
        atk_object_get_n_accessible_children(ATK_OBJECT(moxui::accessibility::GetRootObject())), 0);
}

TEST_F(DialogObjectsTest, APressRunsAfterTheCallAndNotOnADisabledButton) {
    int cancels = 0;
    cancel->SetAction([&cancels] { ++cancels; });
    AtkAction* action = ATK_ACTION(Object(*cancel));
    ASSERT_EQ(atk_action_get_n_actions(action), 1);
    EXPECT_STREQ(atk_action_get_name(action, 0), "press");
    // TRUE only says that the press was accepted; the button's action has not run yet.
    EXPECT_TRUE(atk_action_do_action(action, 0));
    EXPECT_EQ(cancels, 0);  // the client is answered first
    RunDeferred();
    EXPECT_EQ(cancels, 1);
    int oks = 0;
    ok->SetAction([&oks] { ++oks; });
    // A disabled button refuses at once, and running the loop afterwards shows that nothing was
    // queued despite the refusal.
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(Object(*ok)), 0));
    RunDeferred();
    EXPECT_EQ(oks, 0);
}

// Under a backend the press waits on the backend's task queue, with the loop's other deferred
// work, not on GLib's: the loop that runs the dialog runs it on its next turn.
TEST_F(DialogObjectsTest, UnderABackendAPressWaitsOnItsTaskQueue) {
    moxui::backend::HeadlessBackend backend;
    // Declared after backend, so it is destroyed first and the backend outlives its time as the
    // current one.
    const moxui::backend::ScopedDisplayBackend current(backend);
    int cancels = 0;
    cancel->SetAction([&cancels] { ++cancels; });
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(Object(*cancel)), 0));
    RunDeferred();
    EXPECT_EQ(cancels, 0) << "ran from GLib's context";
    EXPECT_TRUE(backend.GetTaskQueue()->HasPendingWork());
    // Exactly one task: the press was queued once, and nothing else was waiting.
    EXPECT_EQ(backend.GetTaskQueue()->RunReady(), 1u);
    EXPECT_EQ(cancels, 1);
}

// The popup's value is the zero-based index of its chosen item: the fixture picks 1, "First", and
// three items make 2 the upper limit. The items are not direct children of the combo box but sit
// below a single menu object.
TEST_F(DialogObjectsTest, ThePopupsValueAndMenu) {
    AtkObject* combo = Object(*popup);
    // Starts outside the range, so a call that left it untouched would fail the check.
    gdouble value = -1;
    gchar* text = nullptr;
    atk_value_get_value_and_text(ATK_VALUE(combo), &value, &text);
    EXPECT_EQ(value, 1);
    g_free(text);
    AtkRange* range = atk_value_get_range(ATK_VALUE(combo));
    EXPECT_EQ(atk_range_get_upper_limit(range), 2);
    // The range belongs to the caller, as does the text above.
    atk_range_free(range);
    ASSERT_EQ(atk_object_get_n_accessible_children(combo), 1);
    AtkObject* menu = atk_object_ref_accessible_child(combo, 0);
    EXPECT_EQ(atk_object_get_role(menu), ATK_ROLE_MENU);
    ASSERT_EQ(atk_object_get_n_accessible_children(menu), 3);
    AtkObject* second = atk_object_ref_accessible_child(menu, 2);
    EXPECT_EQ(Name(second), "Second");
    EXPECT_FALSE(Has(second, ATK_STATE_SELECTED));
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(second), 0));
    // Choosing an item is deferred like a button press, so the popup's value is read only after
    // the loop has run.
    RunDeferred();
    EXPECT_EQ(popup->GetValue(), 2);
    // The same item object as before the choice, so its state must follow the popup.
    EXPECT_TRUE(Has(second, ATK_STATE_SELECTED));
    atk_value_set_value(ATK_VALUE(combo), 0);
    RunDeferred();
    EXPECT_EQ(popup->GetValue(), 0);
    g_object_unref(second);
    g_object_unref(menu);
}

// ATK offsets count characters, while the field holds UTF-16, so each call has to convert between
// the two.
TEST_F(DialogObjectsTest, TheTextFieldsText) {
    // Eight characters but nine UTF-16 units, because the emoji takes a surrogate pair; a mix-up
    // of the two shows in the count and the caret.
    edit->SetText(u"h\u00e9llo \U0001F600!");
    AtkText* text = ATK_TEXT(Object(*edit));
    EXPECT_EQ(atk_text_get_character_count(text), 8);  // the emoji is one character
    // The end offset is exclusive, so 1 to 3 covers characters 1 and 2. The returned string is the
    // caller's to free.
    gchar* part = atk_text_get_text(text, 1, 3);
    EXPECT_STREQ(part, "\u00e9l");
    g_free(part);
    // The caret is expected after the last character, at 8 and not at 9 as UTF-16 units would
    // give.
    EXPECT_EQ(atk_text_get_caret_offset(text), 8);
    atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(text), "typed");
    EXPECT_EQ(edit->GetText(), u"typed");
    gint position = 5;
    // A length of -1 takes the whole string. The position is read and then moved past the
    // insertion, in characters: 5 + 5 = 10, although the inserted text is six bytes long.
    atk_editable_text_insert_text(ATK_EDITABLE_TEXT(text), " \u00fcber", -1, &position);
    EXPECT_EQ(edit->GetText(), u"typed \u00fcber");
    EXPECT_EQ(position, 10);
    // Removes characters 0 to 5, which is "typed" and the space after it.
    atk_editable_text_delete_text(ATK_EDITABLE_TEXT(text), 0, 6);
    EXPECT_EQ(edit->GetText(), u"\u00fcber");
    EXPECT_TRUE(Has(ATK_OBJECT(text), ATK_STATE_EDITABLE));
}

TEST_F(DialogObjectsTest, ExtentsAreOnTheScreen) {
    gint x = 0;
    gint y = 0;
    gint width = 0;
    gint height = 0;
    atk_component_get_extents(ATK_COMPONENT(Object(*ok)), &x, &y, &width, &height, ATK_XY_SCREEN);
    EXPECT_EQ(x, 400);  // the window's left plus the button's
    // The window's top plus the button's: 50 + 260.
    EXPECT_EQ(y, 310);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 20);
    // Relative to the window, the button's local position comes back unchanged. Null skips the
    // sizes, which were checked above.
    atk_component_get_extents(ATK_COMPONENT(Object(*ok)), &x, &y, nullptr, nullptr, ATK_XY_WINDOW);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 260);
}

TEST_F(DialogObjectsTest, AnObjectWhoseNodeHasGoneIsDefunct) {
    boost::intrusive_ptr<moxui::controls::UI_TextButton> extra{new moxui::controls::UI_TextButton};
    extra->SetText(u"Extra");
    // This reference keeps the AtkObject alive after its node, as a client's would; without it the
    // checks at the end would read a freed object.
    AtkObject* object = ATK_OBJECT(g_object_ref(Object(*extra)));
    SignalCount added(Object(*dialog), "children-changed::add");
    dialog->AddChild(extra);
    EXPECT_EQ(added.count, 1);
    dialog->RemoveChild(extra.get());
    // The dialog has already dropped the node, so this releases the last reference and destroys
    // it.
    extra.reset();
    EXPECT_TRUE(Has(object, ATK_STATE_DEFUNCT));
    // Asked directly, since Name would turn the expected null into an empty string.
    EXPECT_EQ(atk_object_get_name(object), nullptr);
    g_object_unref(object);
}

// A tree's rows: objects only for the rows a client asks for, kept while the row shows.
class RowObjectsTest : public ::testing::Test {
protected:
    RowObjectsTest() {
        moxui::accessibility::StartWithoutBus();
        vell::trackview::TrackView* track = window.platform->GetTrackView();
        // The track view takes ownership, and the returned pointer is kept only to drive the tree.
        tree = static_cast<testsupport::PresetRootTree*>(
            track->InstallOverlay(std::make_unique<testsupport::PresetRootTree>(track), false));
        window.dialog->UI_SetTitle(u"Tree");
        window.scroll->SetAccessibleName(u"Things");
        moxui::accessibility::WindowOpened(*window.dialog);
    }
    ~RowObjectsTest() override { moxui::accessibility::WindowClosed(*window.dialog); }

    // Gives the tree a fresh root and builds its rows; nextRoot has to be set before
    // BuildHierarchy. The root is expanded but is not a row itself, so Leaves(5) gives rows 0 to
    // 4.
    void Build(FakeEntry::Plan plan) {
        root = new FakeEntry("root", std::move(plan), vell::hierarchyview::kNodeExpanded);
        root->allowOutsideExpansion = true;
        tree->nextRoot = root;
        tree->BuildHierarchy();
    }
    AtkObject* TreeObject() { return Object(*window.platform); }
    // The index must name a showing row, because g_object_unref does not accept null. A test that
    // needs the row after it stops showing takes its own reference.
    AtkObject* Row(gint index) {
        AtkObject* row = atk_object_ref_accessible_child(TreeObject(), index);
        g_object_unref(row);  // the tree keeps it while the row shows
        return row;
    }

    testsupport::TreeWindow window{{0, 0, 300, 400}, {10, 10, 280, 380}};
    testsupport::PresetRootTree* tree = nullptr;
    boost::intrusive_ptr<FakeEntry> root;
};

TEST_F(RowObjectsTest, AHugeTreeMakesObjectsOnlyForTheRowsAskedFor) {
    Build(FakeEntry::Leaves(100000));
    AtkObject* object = TreeObject();
    // Building 100,000 rows and fetching the tree's object must not create a single row object.
    EXPECT_EQ(moxui::accessibility::CountRowObjects(), 0u);
    EXPECT_EQ(atk_object_get_role(object), ATK_ROLE_TREE_TABLE);
    EXPECT_EQ(Name(object), "Things");  // the scroll view's name
    EXPECT_EQ(atk_object_get_n_accessible_children(object), 100000);
    AtkObject* row = Row(99999);
    EXPECT_EQ(Name(row), "leaf99999");
    EXPECT_EQ(atk_object_get_role(row), ATK_ROLE_TREE_ITEM);
    EXPECT_EQ(atk_object_get_index_in_parent(row), 99999);
    EXPECT_EQ(Row(99999), row);  // the same object while the row shows
    Row(5);
    // Rows 99999 and 5. Counting the children and asking for row 99999 again made no further
    // objects.
    EXPECT_EQ(moxui::accessibility::CountRowObjects(), 2u);
}

TEST_F(RowObjectsTest, SelectionThroughTheTree) {
    Build(FakeEntry::Leaves(5));
    AtkSelection* selection = ATK_SELECTION(TreeObject());
    EXPECT_TRUE(Has(TreeObject(), ATK_STATE_MULTISELECTABLE));
    SignalCount changed(TreeObject(), "selection-changed");
    EXPECT_TRUE(atk_selection_add_selection(selection, 1));
    RunDeferred();
    EXPECT_EQ(changed.count, 1);
    EXPECT_TRUE(atk_selection_add_selection(selection, 3));
    EXPECT_TRUE(atk_selection_add_selection(selection, 4));
    // Read before the loop runs: the selection itself changes at once, and only its signal is
    // deferred.
    EXPECT_EQ(atk_selection_get_selection_count(selection), 3);
    RunDeferred();
    EXPECT_EQ(changed.count, 2);  // the changes of one turn of the loop, announced once
    // The argument counts among the selected rows, not all rows: with rows 1, 3 and 4 selected, 2
    // removes row 4.
    atk_selection_remove_selection(selection, 2);
    EXPECT_TRUE(Has(Row(3), ATK_STATE_SELECTED));
    // Here the argument is a row number, unlike in the calls around it.
    EXPECT_TRUE(atk_selection_is_child_selected(selection, 1));
    AtkObject* first = atk_selection_ref_selection(selection, 0);
    EXPECT_EQ(Name(first), "leaf1");
    g_object_unref(first);
    // Selected item 0 is row 1, so only row 3 stays selected.
    EXPECT_TRUE(atk_selection_remove_selection(selection, 0));
    EXPECT_EQ(tree->SelectedEntries().size(), 1u);
    EXPECT_FALSE(Has(Row(1), ATK_STATE_SELECTED));
    EXPECT_FALSE(Has(Row(4), ATK_STATE_SELECTED));
    EXPECT_TRUE(atk_selection_clear_selection(selection));
    EXPECT_EQ(tree->NumSelectedEntries(), 0u);
    EXPECT_FALSE(atk_selection_add_selection(selection, 5));  // no such row
    tree->SetIsSingleSelect(true);
    // In single-select mode the second add must not leave two rows selected.
    atk_selection_add_selection(selection, 0);
    atk_selection_add_selection(selection, 2);
    EXPECT_EQ(atk_selection_get_selection_count(selection), 1);
}

TEST_F(RowObjectsTest, ExpandingAndCollapsingAddAndRemoveRows) {
    Build(FakeEntry::Children({[] { return new FakeEntry("box", FakeEntry::Leaves(3, "in")); },
                               [] { return new FakeEntry("after"); }}));
    ASSERT_EQ(atk_object_get_n_accessible_children(TreeObject()), 2);  // the client reads them
    AtkObject* box = Row(0);
    EXPECT_TRUE(Has(box, ATK_STATE_EXPANDABLE));
    EXPECT_FALSE(Has(box, ATK_STATE_EXPANDED));
    AtkAction* action = ATK_ACTION(box);
    ASSERT_EQ(atk_action_get_n_actions(action), 2);
    EXPECT_STREQ(atk_action_get_name(action, 0), "expand");
    EXPECT_STREQ(atk_action_get_name(action, 1), "activate");
    SignalCount added(TreeObject(), "children-changed::add");
    SignalCount removed(TreeObject(), "children-changed::remove");
    // Expanding takes effect within the call, unlike a button press: the signals and states below
    // are checked without running the loop.
    EXPECT_TRUE(atk_action_do_action(action, 0));
    EXPECT_EQ(added.count, 3);
    EXPECT_TRUE(Has(box, ATK_STATE_EXPANDED));
    EXPECT_EQ(atk_object_get_n_accessible_children(TreeObject()), 5);
    // The rows are now box, in0, in1, in2 and after, so row 2 is in1. The extra reference keeps it
    // readable once collapsing makes the tree drop it.
    AtkObject* inner = ATK_OBJECT(g_object_ref(Row(2)));
    EXPECT_EQ(Name(inner), "in1");
    AtkAttributeSet* attributes = atk_object_get_attributes(inner);
    bool levelOne = false;
    // Attributes come as a list of name and value strings owned by the caller. Their order is not
    // relied on, so the whole list is searched for the level of a row inside box.
    for (GSList* it = attributes; it != nullptr; it = it->next) {
        const auto* attribute = static_cast<AtkAttribute*>(it->data);
        levelOne = levelOne || (std::string(attribute->name) == "level" &&
                                std::string(attribute->value) == "1");
    }
    atk_attribute_set_free(attributes);
    EXPECT_TRUE(levelOne);
    // The action at index 0 changes its name with the row's state, so the same call now collapses.
    EXPECT_STREQ(atk_action_get_name(action, 0), "collapse");
    EXPECT_TRUE(atk_action_do_action(action, 0));
    EXPECT_EQ(removed.count, 3);
    EXPECT_TRUE(Has(inner, ATK_STATE_DEFUNCT));
    // The row "after" has moved back from index 4 to 1.
    EXPECT_EQ(atk_object_get_index_in_parent(Row(1)), 1);
    EXPECT_EQ(Name(Row(1)), "after");
    g_object_unref(inner);
}

TEST_F(RowObjectsTest, TheTreesObjectLetsItsRowsGoWithIt) {
    Build(FakeEntry::Leaves(3));
    // Held as a client would hold it, so the row object outlasts the tree it came from.
    AtkObject* row = ATK_OBJECT(g_object_ref(Row(1)));
    // The scroll view must let go of the platform view first, or the reset below would not be the
    // end of it.
    window.scroll->SetContentView(nullptr);
    window.platform.reset();
    EXPECT_TRUE(Has(row, ATK_STATE_DEFUNCT));
    // An orphaned row must answer null here, not point to the tree's object that has gone.
    EXPECT_EQ(atk_object_get_parent(row), nullptr);
    g_object_unref(row);
}

}  // namespace
