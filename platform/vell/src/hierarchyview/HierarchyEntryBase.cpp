#include "vell/hierarchyview/HierarchyEntryBase.h"

#include <unordered_set>

#include "moxcore/utility/Error.h"
#include "vell/hierarchyview/HierarchyObserver.h"
#include "vell/selection/Node.h"

namespace vell::hierarchyview {

HierarchyEntryBase::HierarchyEntryBase(const ENodeState& state) : state(state) {}

HierarchyEntryBase::~HierarchyEntryBase() {
    for (const Ptr& child : GetChildren()) {
        child->Detach();
    }
}

ENodeState HierarchyEntryBase::GetNodeState() const {
    return state;
}

void HierarchyEntryBase::SetNodeState(const ENodeState& newState) {
    if (newState == state) {
        return;
    }
    state = newState;
    UpdateSubtreeRows();
    if (HierarchyObserver* tree = FindObserver()) {
        tree->EntryExpansionChanged(*this);
    }
}

HierarchyEntryBase::ImagePtr HierarchyEntryBase::GetNodeImage() const {
    return {};
}

NodeFont HierarchyEntryBase::GetNodeFont() const {
    return {};
}

std::vector<moxcore::utility::TextRange> HierarchyEntryBase::GetNodeTextMarks() const {
    return {};
}

std::u16string HierarchyEntryBase::GetNodeDetail() const {
    return {};
}

std::u16string HierarchyEntryBase::GetNodeTooltip() const {
    return {};
}

moxui::render::TextTruncation HierarchyEntryBase::GetNodeTextTruncation() const {
    return moxui::render::TextTruncation::kEndEllipsis;
}

void HierarchyEntryBase::GetNodeText(const std::uint32_t&, std::u16string&) const {}

void HierarchyEntryBase::Selected(bool) {}

bool HierarchyEntryBase::CanExpand() const {
    return HasChildren();
}

bool HierarchyEntryBase::CanCollapse() const {
    return true;
}

selection::Node* HierarchyEntryBase::GetDataAsSelNode() {
    return dynamic_cast<selection::Node*>(this);
}

void HierarchyEntryBase::BuildChildList() {}

void HierarchyEntryBase::ClearChildList() {
    RemoveAllChildren();
}

void HierarchyEntryBase::AddChild(const Ptr& child) {
    if (!child) {
        return;
    }
    if (child.get() == this || IsDescendantOf(child.get())) {
        moxcore::utility::ThrowError("vell: an entry cannot become a child of itself");
    }
    RequireRoomForChildren(CountChildren() + 1);
    const Ptr keep = child;  // the old parent may hold the last reference
    if (child->parent != nullptr) {
        child->parent->RemoveChild(child.get());
    }
    ChildList& list = OwnChildren();
    child->parent = this;
    child->indexInParent = static_cast<std::uint32_t>(list.entries.size());
    list.entries.push_back(child);
    list.rows.Append(child->subtreeRows);
    UpdateSubtreeRows();
    NotifyChildrenChanged();
}

bool HierarchyEntryBase::RemoveChild(HierarchyEntryBase* child) {
    if (child == nullptr || child->parent != this) {
        return false;
    }
    if (HierarchyObserver* tree = FindObserver()) {
        tree->EntryChildrenRemoving(*this, child);
    }
    const Ptr keep(child);
    // A child's parent pointer is only set by this entry's adders, which made the block.
    std::vector<Ptr>& children = childList->entries;
    const std::size_t index = child->indexInParent;
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    childList->rows.Erase(index);
    for (std::size_t i = index; i < children.size(); ++i) {
        children[i]->indexInParent = static_cast<std::uint32_t>(i);
    }
    child->Detach();
    UpdateSubtreeRows();
    NotifyChildrenChanged();
    return true;
}

void HierarchyEntryBase::RemoveAllChildren() {
    if (!HasChildren()) {
        return;
    }
    if (HierarchyObserver* tree = FindObserver()) {
        tree->EntryChildrenRemoving(*this, nullptr);
    }
    // The children die after this entry's counts are consistent again: their destructors may
    // call back into the hierarchy.
    std::vector<Ptr> dropped;
    dropped.swap(childList->entries);
    childList->rows.Clear();
    for (const Ptr& child : dropped) {
        child->Detach();
    }
    UpdateSubtreeRows();
    NotifyChildrenChanged();
}

void HierarchyEntryBase::SetChildren(std::vector<Ptr> newChildren) {
    RequireRoomForChildren(newChildren.size());
    std::unordered_set<const HierarchyEntryBase*> kept;
    for (const Ptr& child : newChildren) {
        if (child && child->parent != this && child->parent != nullptr) {
            moxcore::utility::ThrowError("vell: SetChildren given an entry of another parent");
        }
        if (child && (child.get() == this || IsDescendantOf(child.get()))) {
            moxcore::utility::ThrowError("vell: an entry cannot become a child of itself");
        }
        kept.insert(child.get());
    }
    HierarchyObserver* tree = FindObserver();
    for (const Ptr& child : GetChildren()) {
        if (tree != nullptr && !kept.contains(child.get())) {
            tree->EntryChildrenRemoving(*this, child.get());
        }
    }
    // An entry without a block that is given none keeps going without one.
    kept.erase(nullptr);
    if (!childList && kept.empty()) {
        return;
    }
    ChildList& list = OwnChildren();
    std::vector<Ptr> dropped;
    dropped.swap(list.entries);
    for (const Ptr& child : dropped) {
        child->Detach();
    }
    list.rows.Clear();
    for (Ptr& child : newChildren) {
        if (!child) {
            continue;
        }
        child->parent = this;
        child->indexInParent = static_cast<std::uint32_t>(list.entries.size());
        list.rows.Append(child->subtreeRows);
        list.entries.push_back(std::move(child));
    }
    UpdateSubtreeRows();
    NotifyChildrenChanged();
}

bool HierarchyEntryBase::IsDescendantOf(const HierarchyEntryBase* ancestor) const {
    for (const HierarchyEntryBase* p = parent; p != nullptr; p = p->parent) {
        if (p == ancestor) {
            return true;
        }
    }
    return false;
}

HierarchyEntryBase& HierarchyEntryBase::GetTopEntry() {
    HierarchyEntryBase* top = this;
    while (top->parent != nullptr) {
        top = top->parent;
    }
    return *top;
}

void HierarchyEntryBase::SetObserver(HierarchyObserver* newObserver) {
    if (newObserver != nullptr || childList) {
        OwnChildren().observer = newObserver;
    }
}

HierarchyObserver* HierarchyEntryBase::FindObserver() {
    return GetTopEntry().Children().observer;
}

const HierarchyEntryBase::ChildList& HierarchyEntryBase::NoChildren() {
    static const ChildList kNoChildren;
    return kNoChildren;
}

HierarchyEntryBase::ChildList& HierarchyEntryBase::OwnChildren() {
    if (!childList) {
        childList = std::make_unique<ChildList>();
    }
    return *childList;
}

void HierarchyEntryBase::ChildRowsChanged(std::size_t index, std::size_t newRows) {
    // Only a child reports, and it was added through this entry's block.
    childList->rows.Change(index, newRows);
    UpdateSubtreeRows();
}

void HierarchyEntryBase::NotifyChildrenChanged() {
    if (HierarchyObserver* tree = FindObserver()) {
        tree->EntryChildrenChanged(*this);
    }
}

void HierarchyEntryBase::UpdateSubtreeRows() {
    const std::size_t rows = 1 + (IsExpanded() ? GetChildRows() : 0);
    if (rows == subtreeRows) {
        return;
    }
    subtreeRows = static_cast<std::uint32_t>(rows);
    if (parent != nullptr) {
        parent->ChildRowsChanged(indexInParent, rows);
    }
}

void HierarchyEntryBase::Detach() {
    parent = nullptr;
    indexInParent = kNoStoredIndex;
}

void HierarchyEntryBase::RequireRoomForChildren(std::size_t children) {
    if (children >= kNoStoredIndex) {
        moxcore::utility::ThrowError("vell: an entry cannot have more than 4294967294 children");
    }
}

}  // namespace vell::hierarchyview
