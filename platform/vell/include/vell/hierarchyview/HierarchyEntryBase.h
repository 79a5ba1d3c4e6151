#pragma once

#include <boost/intrusive_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "moxcore/utility/RefCountedObject.h"
#include "moxcore/utility/TextFolding.h"
#include "moxui/pictor/ImageInterface.h"
#include "moxui/render/TextStyle.h"
#include "vell/hierarchyview/ChildRowIndex.h"
#include "vell/hierarchyview/ENodeState.h"
#include "vell/hierarchyview/NodeFont.h"

namespace vell::selection {
class Node;
}

namespace vell::hierarchyview {

class HierarchyObserver;

// An entry of a hierarchy shown by a tree control.
//
// Ownership: entries are reference counted (create with new, hold with boost::intrusive_ptr).
// A parent holds a reference to each child; the parent pointer is a back-reference that the
// parent clears when it drops the child.
//
// Rows: an entry is one row; an expanded entry also shows the rows of its children. Every
// entry keeps the row count of its subtree and prefix sums over its children's counts, updated
// incrementally on each change, so the tree control finds the entry at a row and the row of an
// entry in O(depth * log children), never by walking every row.
//
// Memory: most entries of a large tree are leaves, so the children and their row index live in
// one block that an entry allocates when it first gains a child and keeps from then on. A leaf
// pays one pointer for them. The tree control's observer, which only a root has, lives in the
// same block.
//
// The virtual operations are the framework's defaults: derived entries override what they
// show (text, image) and how they get their children (BuildChildList).
//
// Changes: every change of the children or of the expansion is told to the tree control that
// shows the entry (its HierarchyObserver), which decides what to do about it; an entry never
// lays its tree out itself.
class HierarchyEntryBase : public moxcore::utility::RefCountedObject {
public:
    using Ptr = boost::intrusive_ptr<HierarchyEntryBase>;
    using ImagePtr = boost::intrusive_ptr<moxui::pictor::ImageInterface>;

    explicit HierarchyEntryBase(const ENodeState& state);
    ~HierarchyEntryBase() override;

    virtual ENodeState GetNodeState() const;
    // Changes the state and updates the row counts up to the root; when the state changed,
    // tells the tree (EntryExpansionChanged).
    virtual void SetNodeState(const ENodeState& state);
    // Null: no image.
    virtual ImagePtr GetNodeImage() const;
    virtual NodeFont GetNodeFont() const;
    // How the row's text gives way when it is wider than the row: an end ellipsis.
    virtual moxui::render::TextTruncation GetNodeTextTruncation() const;
    // Writes the text of `column` into `out`; the base leaves `out` as it was.
    virtual void GetNodeText(const std::uint32_t& column, std::u16string& out) const;
    // Runs of the row's text (column 0) that the row marks, as a search marks what it found:
    // ranges of its UTF-16 units, left to right, not overlapping. The base marks none.
    virtual std::vector<moxcore::utility::TextRange> GetNodeTextMarks() const;
    // A dimmed second part shown after the row's text (a recent file's folder); the base has
    // none.
    virtual std::u16string GetNodeDetail() const;
    // What a tooltip over the row's text shows (a root's path); empty, the base's: the text
    // whole, only when the row had to shorten it.
    virtual std::u16string GetNodeTooltip() const;
    // Told after the entry's selection state in its tree changed.
    virtual void Selected(bool isSelected);
    // Whether the entry may show children: true when it has some.
    virtual bool CanExpand() const;
    // Whether an expanded entry may be collapsed: true.
    virtual bool CanCollapse() const;
    // The selection node that stands for this entry in a selection manager: the entry itself
    // when it is also a selection::Node, otherwise null (such an entry cannot be selected).
    virtual selection::Node* GetDataAsSelNode();
    // Adds the entry's children; the base adds none. See DynamicHierarchyEntry for when the
    // framework calls it.
    virtual void BuildChildList();
    // Drops the children (RemoveAllChildren).
    virtual void ClearChildList();

    // Appends `child`, taking a reference. A child that has a parent is moved from it. Adding
    // the entry to itself or to one of its descendants throws moxcore Error.
    void AddChild(const Ptr& child);
    // Drops `child`; false when it is not a child of this entry. Costs O(children).
    bool RemoveChild(HierarchyEntryBase* child);
    // Drops every child. The tree control showing the entry first takes the removed entries
    // out of its selection (with one selection message) and forgets its focus among them.
    void RemoveAllChildren();
    // Makes `newChildren` the children, in that order, in O(old + new). Old children that are
    // not among them are removed as by RemoveChild; new ones must have no parent yet.
    void SetChildren(std::vector<Ptr> newChildren);

    // An entry that never had a child answers one shared empty vector: take the reference
    // again after adding children. Once it has had one, the reference stays valid while the
    // entry lives.
    const std::vector<Ptr>& GetChildren() const { return Children().entries; }
    std::size_t CountChildren() const { return Children().entries.size(); }
    bool HasChildren() const { return !Children().entries.empty(); }
    // The parent (not owned; null for a top entry).
    HierarchyEntryBase* GetParent() const { return parent; }
    // The position among the parent's children.
    std::size_t GetIndexInParent() const {
        return indexInParent == kNoStoredIndex ? kNoIndex : indexInParent;
    }
    bool IsExpanded() const { return state == kNodeExpanded; }
    // True when `ancestor` is a proper ancestor.
    bool IsDescendantOf(const HierarchyEntryBase* ancestor) const;
    // The entry at the top of this entry's hierarchy (itself when it has no parent).
    HierarchyEntryBase& GetTopEntry();

    // This entry's row and the rows of its shown descendants.
    std::size_t GetSubtreeRows() const { return subtreeRows; }
    // Rows shown below this entry while it is expanded.
    std::size_t GetChildRows() const { return Children().rows.Total(); }
    // Rows of the children before child `index`.
    std::size_t GetChildRowsBefore(std::size_t index) const {
        return Children().rows.Prefix(index);
    }
    // The child whose rows cover `offset` within this entry's child rows.
    std::size_t FindChildAtRowOffset(std::size_t offset) const {
        return Children().rows.Find(offset);
    }
    // The same, also giving the rows of the children before the one found.
    std::size_t FindChildAtRowOffset(std::size_t offset, std::size_t& rowsBefore) const {
        return Children().rows.Find(offset, rowsBefore);
    }

    // The tree control attaches itself to its root entry; null detaches.
    void SetObserver(HierarchyObserver* newObserver);
    HierarchyObserver* FindObserver();

    static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

protected:
    // For DynamicHierarchyEntry: whether its children were fetched. Kept here, beside the
    // state in the padding after the reference count, where it costs an entry nothing; a
    // field of the derived class would cost every entry eight bytes.
    bool childrenFetched = false;

private:
    // The children in order and their row counts, kept in step: entry i has rows.ValueAt(i).
    struct ChildList {
        std::vector<Ptr> entries;
        ChildRowIndex rows;
        HierarchyObserver* observer = nullptr;  // set on a root by its tree control
    };

    // This entry's block, or one shared empty block when it never had a child.
    const ChildList& Children() const { return childList ? *childList : NoChildren(); }
    static const ChildList& NoChildren();
    // This entry's block, allocated on first use.
    ChildList& OwnChildren();
    void ChildRowsChanged(std::size_t index, std::size_t newRows);
    // Tells the tree that the children changed.
    void NotifyChildrenChanged();
    void UpdateSubtreeRows();
    void Detach();
    // Throws moxcore Error when an entry could not number that many children.
    static void RequireRoomForChildren(std::size_t children);

    // Declared first so that it fits the padding at the end of the reference count.
    ENodeState state;
    std::unique_ptr<ChildList> childList;  // null until the first child arrives
    HierarchyEntryBase* parent = nullptr;  // back-reference; the parent owns this entry
    // Both in 32 bits, which halves what they cost every entry: an entry has fewer children
    // than that (AddChild refuses more), and a subtree's rows are its entries, which would
    // take hundreds of gigabytes at this count.
    static constexpr std::uint32_t kNoStoredIndex = ~std::uint32_t{0};
    std::uint32_t indexInParent = kNoStoredIndex;
    std::uint32_t subtreeRows = 1;
};

}  // namespace vell::hierarchyview
