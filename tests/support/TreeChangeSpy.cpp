/*
 * Turns a tree's change messages into short text lines and keeps them in the order they arrive,
 * until a test takes them. The same kind names also serve other test helpers that report on a
 * change.
 */
#include "support/TreeChangeSpy.h"

#include <utility>

#include "moxcore/utility/UnicodeString.h"
#include "vell/hierarchyview/HierarchyEntryBase.h"
#include "vell/hierarchyview/TreeControlBase.h"

namespace testsupport {

using vell::hierarchyview::TreeChangeMessage;

const char* ChangeKindName(TreeChangeMessage::Kind kind) {
    switch (kind) {
        case TreeChangeMessage::Kind::kChildren:
            return "children";
        case TreeChangeMessage::Kind::kExpansion:
            return "expansion";
        case TreeChangeMessage::Kind::kRoot:
            return "root";
        case TreeChangeMessage::Kind::kSelection:
            return "selection";
        case TreeChangeMessage::Kind::kFocus:
            return "focus";
        case TreeChangeMessage::Kind::kLayout:
            return "layout";
    }
    // Reached only by a value outside the kinds above; without a default label a compiler can warn
    // when a new kind has no case.
    return "unknown";
}

std::string DescribeChange(const TreeChangeMessage& message) {
    const TreeChangeMessage::Kind kind = message.GetKind();
    std::string line = ChangeKindName(kind);
    // These kinds return before the entry is looked at, so their line never ends in "(none)".
    if (kind == TreeChangeMessage::Kind::kSelection || kind == TreeChangeMessage::Kind::kLayout) {
        return line;
    }
    if (message.GetEntry() == nullptr) {
        return line + " (none)";
    }
    std::u16string text;
    message.GetEntry()->GetNodeText(0, text);
    return line + " \"" + moxcore::utility::UTF16to8(text) + "\"";
}

TreeChangeSpy::TreeChangeSpy(vell::hierarchyview::TreeControlBase& tree) {
    tree.GetTreeChangeNotifier().AddListener(this);
}

void TreeChangeSpy::ListenToMessage(const TreeChangeMessage& message) {
    changes.push_back(DescribeChange(message));
}

std::vector<std::string> TreeChangeSpy::Take() {
    // The exchange leaves an empty list behind, so the next call returns only later changes.
    return std::exchange(changes, {});
}

}  // namespace testsupport
