#if MOXUI_HAVE_ATK

#include <memory>

#include "accessibility/AtkObjectParts.h"
#include "moxui/ui/OS_Window.h"

// GLib's type macros cast between function types by design.
#pragma GCC diagnostic ignored "-Wcast-function-type"
#pragma GCC visibility push(hidden)

namespace moxui::accessibility {

// A client that has read a tree's rows hears of added rows; each change announces at most
// this many, so expanding a huge folder does not make an object for each of its rows.
constexpr std::size_t kMaxAnnouncedRows = 256;

// ---- Trees: selection over the rows -------------------------------------------------------------

// The selected rows that show, in the order of selection.
std::vector<Row*> ShownSelection(AccessibleRows& rows) {
    std::vector<Row*> shown;
    for (Row* row : rows.GetSelectedRows()) {
        if (rows.FindRow(*row)) {
            shown.push_back(row);
        }
    }
    return shown;
}

gboolean TreeAddSelection(AtkSelection* selection, gint index) {
    MoxNode* self = AsNode(selection);
    AccessibleRows* rows = RowsOf(self);
    Row* row = rows != nullptr && index >= 0 && ChainEnabled(*self->node)
                   ? rows->GetRowAt(static_cast<std::size_t>(index))
                   : nullptr;
    return row != nullptr && rows->SelectRow(*row, rows->IsMultiSelect());
}

gboolean TreeRemoveSelection(AtkSelection* selection, gint index) {
    AccessibleRows* rows = RowsOf(AsNode(selection));
    if (rows == nullptr || index < 0) {
        return FALSE;
    }
    const std::vector<Row*> shown = ShownSelection(*rows);
    return static_cast<std::size_t>(index) < shown.size() &&
           rows->DeselectRow(*shown[static_cast<std::size_t>(index)]);
}

gboolean TreeClearSelection(AtkSelection* selection) {
    AccessibleRows* rows = RowsOf(AsNode(selection));
    if (rows == nullptr) {
        return FALSE;
    }
    rows->DeselectAllRows();
    return TRUE;
}

AtkObject* TreeRefSelection(AtkSelection* selection, gint index) {
    MoxNode* self = AsNode(selection);
    AccessibleRows* rows = RowsOf(self);
    if (rows == nullptr || index < 0) {
        return nullptr;
    }
    const std::vector<Row*> shown = ShownSelection(*rows);
    if (static_cast<std::size_t>(index) >= shown.size()) {
        return nullptr;
    }
    return ATK_OBJECT(g_object_ref(RowObject(self, shown[static_cast<std::size_t>(index)])));
}

gint TreeGetSelectionCount(AtkSelection* selection) {
    AccessibleRows* rows = RowsOf(AsNode(selection));
    return rows != nullptr ? static_cast<gint>(ShownSelection(*rows).size()) : 0;
}

gboolean TreeIsChildSelected(AtkSelection* selection, gint index) {
    AccessibleRows* rows = RowsOf(AsNode(selection));
    Row* row =
        rows != nullptr && index >= 0 ? rows->GetRowAt(static_cast<std::size_t>(index)) : nullptr;
    return row != nullptr && (rows->GetRowStates(*row) & kRowSelected) != 0;
}

void mox_tree_selection_init(AtkSelectionIface* iface) {
    iface->add_selection = TreeAddSelection;
    iface->remove_selection = TreeRemoveSelection;
    iface->clear_selection = TreeClearSelection;
    iface->ref_selection = TreeRefSelection;
    iface->get_selection_count = TreeGetSelectionCount;
    iface->is_child_selected = TreeIsChildSelected;
}

G_DEFINE_TYPE_WITH_CODE(MoxTree, mox_tree, mox_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, mox_tree_selection_init))

void mox_tree_init(MoxTree* self) {
    self->rowObjects = new std::unordered_map<const Row*, AtkObject*>();
}

void mox_tree_class_init(MoxTreeClass*) {}

// ---- The row cache: row objects made on demand, dropped as their rows leave ---------------------

AtkObject* RowObject(MoxNode* tree, Row* row) {
    auto& cache = *tree->rowObjects;
    if (const auto found = cache.find(row); found != cache.end()) {
        return found->second;
    }
    auto* object = static_cast<MoxRow*>(g_object_new(mox_row_get_type(), nullptr));
    row->AddRef();
    object->row = row;
    object->tree = tree;
    object->lastIndex = tree->rows->FindRow(*row).value_or(0);
    object->shownState = tree->rows->GetRowStates(*row);
    ATK_OBJECT(object)->role = ATK_ROLE_TREE_ITEM;
    cache.emplace(row, ATK_OBJECT(object));
    return ATK_OBJECT(object);
}

// The row object is no longer the tree's: defunct from now on.
void DropRow(MoxRow* row) {
    row->tree = nullptr;
    atk_object_notify_state_change(ATK_OBJECT(row), ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(row);
}

void LetRowsGo(MoxNode* self) {
    if (self->relay != nullptr) {
        if (self->rows != nullptr) {
            self->rows->SetRowsObserver(nullptr);
        }
        delete self->relay;
        self->relay = nullptr;
    }
    if (self->rowObjects != nullptr) {
        for (auto& [row, object] : *self->rowObjects) {
            DropRow(AsRow(object));
        }
        delete self->rowObjects;
        self->rowObjects = nullptr;
    }
    self->rows = nullptr;
}

// Rows that have gone or are hidden leave the tree, each with its removal event.
void SweepRows(MoxNode* tree) {
    auto& cache = *tree->rowObjects;
    for (auto it = cache.begin(); it != cache.end();) {
        MoxRow* row = AsRow(it->second);
        if (const auto index = tree->rows->FindRow(*row->row)) {
            row->lastIndex = *index;
            ++it;
            continue;
        }
        g_signal_emit_by_name(tree, "children-changed::remove", guint(row->lastIndex), row);
        it = cache.erase(it);
        DropRow(row);
    }
}

void AnnounceRow(MoxNode* tree, std::size_t index, Row* row) {
    g_signal_emit_by_name(tree, "children-changed::add", guint(index), RowObject(tree, row));
}

// The rows under `under` (all rows when null) are new to a client.
void AnnounceRows(MoxNode* tree, const Row* under) {
    AccessibleRows& rows = *tree->rows;
    std::size_t first = 0;
    std::size_t level = 0;
    if (under != nullptr) {
        const auto index = rows.FindRow(*under);
        if (!index || (rows.GetRowStates(*under) & kRowExpanded) == 0) {
            return;
        }
        first = *index + 1;
        level = rows.GetRowLevel(*under) + 1;
    }
    const std::size_t count = rows.CountRows();
    for (std::size_t i = first; i < count && i - first < kMaxAnnouncedRows; ++i) {
        Row* row = rows.GetRowAt(i);
        if (row == nullptr || rows.GetRowLevel(*row) < level) {
            break;
        }
        AnnounceRow(tree, i, row);
    }
}

// ---- What the tree's rows tell it, as events ----------------------------------------------------

// A selection that changes many times in one turn of the loop (a range selected, a search
// restoring it) is announced once, after that turn.
void TreeSelectionChanged(AtkObject* object) {
    MoxNode* tree = AsNode(object);
    if (tree->selectionPending) {
        return;
    }
    tree->selectionPending = TRUE;
    // Held until the task has run or been dropped with its queue.
    const std::shared_ptr<AtkObject> pending(ATK_OBJECT(g_object_ref(object)),
                                             [](AtkObject* held) { g_object_unref(held); });
    RunSoon([pending] {
        AsNode(pending.get())->selectionPending = FALSE;
        if (RowsOf(AsNode(pending.get())) != nullptr) {
            TreeRowStatesChanged(pending.get());
            g_signal_emit_by_name(pending.get(), "selection-changed");
        }
    });
}

void TreeRowsGone(AtkObject* object) {
    MoxNode* tree = AsNode(object);
    tree->rows = nullptr;  // not told of the relay's going: it has gone first
    LetRowsGo(tree);
}

void TreeRowsChanged(AtkObject* object, const AccessibleRows::Row* under) {
    MoxNode* tree = AsNode(object);
    if (RowsOf(tree) == nullptr) {
        return;
    }
    SweepRows(tree);
    if (tree->rowsRead) {
        AnnounceRows(tree, under);
    }
    TreeRowStatesChanged(object);
}

void TreeRowStatesChanged(AtkObject* object) {
    MoxNode* tree = AsNode(object);
    if (RowsOf(tree) == nullptr) {
        return;
    }
    const std::pair<RowState, AtkStateType> tracked[] = {
        {kRowSelected, ATK_STATE_SELECTED},
        {kRowExpanded, ATK_STATE_EXPANDED},
        {kRowExpandable, ATK_STATE_EXPANDABLE},
        {kRowFocused, ATK_STATE_FOCUSED},
    };
    for (auto& [key, rowObject] : *tree->rowObjects) {
        MoxRow* row = AsRow(rowObject);
        const RowStates now = tree->rows->GetRowStates(*row->row);
        const RowStates changed = now ^ row->shownState;
        row->shownState = now;
        for (const auto& [bit, state] : tracked) {
            if ((changed & bit) != 0) {
                atk_object_notify_state_change(rowObject, state, (now & bit) != 0);
            }
        }
    }
}

void TreeFocusRowChanged(AtkObject* object) {
    MoxNode* tree = AsNode(object);
    AccessibleRows* rows = RowsOf(tree);
    if (rows == nullptr) {
        return;
    }
    TreeRowStatesChanged(object);
    Row* focus = rows->GetFocusRow();
    if (focus != nullptr && TreeHasFocus(tree)) {
        g_signal_emit_by_name(object, "active-descendant-changed", RowObject(tree, focus));
    }
}

}  // namespace moxui::accessibility

#pragma GCC visibility pop

#endif  // MOXUI_HAVE_ATK
