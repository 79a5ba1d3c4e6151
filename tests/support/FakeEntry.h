#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "moxcore/utility/UnicodeString.h"
#include "vell/hierarchyview/DynamicHierarchyEntry.h"
#include "vell/selection/Node.h"

namespace testsupport {

// A strict lazy entry: its children exist only in its plan until the framework expands it.
// It fails the test when BuildChildList is called other than by an expansion, or twice without
// a ClearChildList in between, so a tree that reads children before they are fetched is caught.
class FakeEntry : public vell::hierarchyview::DynamicHierarchyEntry, public vell::selection::Node {
public:
    using Plan = std::function<void(FakeEntry&)>;

    FakeEntry(std::string name, Plan plan = {},
              vell::hierarchyview::ENodeState state = vell::hierarchyview::kNodeCollapsed)
        : DynamicHierarchyEntry(state), name(std::move(name)), plan(std::move(plan)) {}

    void SetNodeState(const vell::hierarchyview::ENodeState& state) override {
        expanding = state == vell::hierarchyview::kNodeExpanded;
        DynamicHierarchyEntry::SetNodeState(state);
        expanding = false;
    }
    void BuildChildList() override {
        ++buildCalls;
        if (!expanding && !allowOutsideExpansion) {
            ADD_FAILURE() << "children of " << name << " fetched outside an expansion";
        }
        if (buildCalls > clearCalls + 1) {
            ADD_FAILURE() << "children of " << name << " fetched twice";
        }
        if (plan) {
            plan(*this);
        }
    }
    void ClearChildList() override {
        ++clearCalls;
        DynamicHierarchyEntry::ClearChildList();
    }
    bool CanExpand() const override { return plan ? DynamicHierarchyEntry::CanExpand() : false; }
    void GetNodeText(const std::uint32_t&, std::u16string& out) const override {
        out = moxcore::utility::UTF8to16(name);
    }
    void Selected(bool isSelected) override { selectedNotes.push_back(isSelected); }

    // Adds `count` leaves named prefix0, prefix1, ...
    static Plan Leaves(std::size_t count, std::string prefix = "leaf") {
        return [count, prefix](FakeEntry& self) {
            for (std::size_t i = 0; i < count; ++i) {
                self.AddChild(new FakeEntry(prefix + std::to_string(i)));
            }
        };
    }
    // Adds the given children, built by the factories.
    static Plan Children(std::vector<std::function<FakeEntry*()>> makers) {
        return [makers](FakeEntry& self) {
            for (const auto& make : makers) {
                self.AddChild(make());
            }
        };
    }

    std::string name;
    Plan plan;
    int buildCalls = 0;
    int clearCalls = 0;
    bool expanding = false;
    bool allowOutsideExpansion = false;
    std::vector<bool> selectedNotes;
};

}  // namespace testsupport
