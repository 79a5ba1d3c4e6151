#pragma once

#include <vector>

#include "moxcore/utility/Guid.h"

namespace vell::hierarchyview {
class HierarchyEntryBase;
}

namespace tesselui {

class SourceRootNode;

// Brings selected sources into view in the tree as it is without a search: the containers on
// each one's way are expanded (listed first when they never were, in the background as any
// expansion), and the source is added to the selection once its entry is there, in the order
// of the targets (one waits for those before it). A path is the
// guids of the containers from the top down to the source's parent, as the search found them.
//
// A path whose container or source the project no longer has is dropped. The reveal stops
// when the person changes the selection or the tree goes (Cancel). The root calls Continue
// after each listing that came in. Each step first compares the tree's selection with the one
// the reveal left: a selection that differs is the person's, and ends the reveal. The reveal
// does not listen to the selection, so its own changes are no news to it. UI thread only.
class SelectionReveal {
public:
    struct Target {
        moxcore::utility::Guid source;
        std::vector<moxcore::utility::Guid> containers;  // from the top down
    };

    // `root` owns the reveal (through its filter).
    explicit SelectionReveal(SourceRootNode& root) : root(root) {}

    // Replaces what was being revealed with `targets` and goes as far as the tree allows now.
    void Start(std::vector<Target> targets);
    void Continue();
    void Cancel() { pending.clear(); }
    // True while sources are still to be revealed and the selection is the one the reveal left.
    bool IsRevealing() const { return !pending.empty() && !PersonChoseSince(); }

private:
    enum class Step { kDone, kWaiting, kGone };
    // Opens the way to `target` as far as it can; selects it there only with `maySelect`.
    Step Advance(const Target& target, bool maySelect);
    void Select(vell::hierarchyview::HierarchyEntryBase& entry);
    // The tree's selection is not the one this reveal left.
    bool PersonChoseSince() const;

    SourceRootNode& root;
    std::vector<Target> pending;
    std::vector<moxcore::utility::Guid> left;  // the selection as the reveal last left it
    bool scrolled = false;                     // the first source revealed was scrolled into view
};

}  // namespace tesselui
