#pragma once

#include <string>
#include <vector>

#include "vell/hierarchyview/TreeChangeMessage.h"
#include "vell/messaging/Listener.h"

namespace vell::hierarchyview {
class TreeControlBase;
}

namespace testsupport {

// The kind's name: "children", "expansion", "root", "selection", "focus" or "layout".
const char* ChangeKindName(vell::hierarchyview::TreeChangeMessage::Kind kind);

// One change a tree announced, as a line: its kind, then the name (column 0) of the entry it
// concerns: `expansion "Reels"`, `children "Reels"`, `focus (none)`; `selection` and `layout`
// concern no entry and are the kind alone.
std::string DescribeChange(const vell::hierarchyview::TreeChangeMessage& message);

// Records every change a tree control announces (its TreeChangeMessage), in order, so a test
// asserts what changed and in what order, as Qt's and GTK's model tests record a model's
// signals. It listens from construction on; the registration goes with either side.
class TreeChangeSpy
    : public vell::messaging::Listener<const vell::hierarchyview::TreeChangeMessage&> {
public:
    explicit TreeChangeSpy(vell::hierarchyview::TreeControlBase& tree);

    void ListenToMessage(const vell::hierarchyview::TreeChangeMessage& message) override;
    // The changes recorded since the last Take, which are then forgotten.
    std::vector<std::string> Take();

private:
    std::vector<std::string> changes;
};

}  // namespace testsupport
