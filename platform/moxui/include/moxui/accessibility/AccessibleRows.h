#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "moxcore/geom/Rect.h"
#include "moxcore/utility/RefCountedObject.h"

namespace moxui::accessibility {

// What an assistive client may read of a row, as flags.
enum RowState : std::uint32_t {
    kRowSelectable = 1u << 0,
    kRowSelected = 1u << 1,
    kRowExpandable = 1u << 2,
    kRowExpanded = 1u << 3,
    kRowFocused = 1u << 4,
    kRowEnabled = 1u << 5,
    kRowInView = 1u << 6,  // on screen now, not scrolled away
};
using RowStates = std::uint32_t;

class RowsObserver;

// A control whose rows are not nodes (a tree's entries) shows them to assistive clients through
// this. The rows are the control's shown rows in order, a flat list whatever their nesting, as
// a tree table's rows are; GetRowLevel and GetRowParent give the nesting.
//
// A row is one of the control's reference-counted objects. A client's object for a row holds a
// reference to it, so a row that has left the control stays valid memory: FindRow then says it
// is gone, and nothing else is asked of it. Every call is on the UI thread.
class AccessibleRows {
public:
    using Row = moxcore::utility::RefCountedObject;

    virtual std::size_t CountRows() const = 0;
    // Null past the last row.
    virtual Row* GetRowAt(std::size_t index) const = 0;
    // The row's index while it is shown; empty once it has gone or is hidden (collapsed).
    virtual std::optional<std::size_t> FindRow(const Row& row) const = 0;
    virtual std::u16string GetRowName(const Row& row) const = 0;
    // 0 for a top row.
    virtual std::size_t GetRowLevel(const Row& row) const = 0;
    // The row `row` is nested in; null for a top row.
    virtual Row* GetRowParent(const Row& row) const = 0;
    virtual RowStates GetRowStates(const Row& row) const = 0;
    // In the coordinates of the node that shows the rows; empty when not shown.
    virtual moxcore::geom::RectF GetRowRect(const Row& row) const = 0;
    // The actions the row offers now, by name ("expand", "collapse", "activate").
    virtual std::vector<std::string> GetRowActions(const Row& row) const = 0;
    // Performs one of GetRowActions; false when the row does not offer it.
    virtual bool DoRowAction(Row& row, const std::string& action) = 0;

    virtual bool IsMultiSelect() const = 0;
    // In the order they were selected; shown or not.
    virtual std::vector<Row*> GetSelectedRows() const = 0;
    // Selects the row alone, or adds it with `add` (multi-select only); false when it cannot
    // be selected.
    virtual bool SelectRow(Row& row, bool add) = 0;
    virtual bool DeselectRow(Row& row) = 0;
    virtual void DeselectAllRows() = 0;
    // The row with the keyboard focus, or null.
    virtual Row* GetFocusRow() const = 0;

    // The one observer (null: none), told of changes from then on; not owned.
    virtual void SetRowsObserver(RowsObserver* observer) = 0;

protected:
    ~AccessibleRows() = default;
};

// Hears an AccessibleRows' changes, after each one, with the control consistent again.
class RowsObserver {
public:
    // Rows were added or removed under `under` (its descendants), or anywhere when null.
    virtual void RowsChanged(const AccessibleRows::Row* under) = 0;
    // `row` was expanded or collapsed.
    virtual void RowExpansionChanged(const AccessibleRows::Row& row) = 0;
    virtual void RowSelectionChanged() = 0;
    // The focus row changed (null: none).
    virtual void RowFocusChanged(const AccessibleRows::Row* row) = 0;
    // The rows' control is being destroyed: it is not to be called again, not even to unset
    // the observer.
    virtual void RowsGone() = 0;

protected:
    ~RowsObserver() = default;
};

}  // namespace moxui::accessibility
