#pragma once

#include <vector>

#include "vell/messaging/Listener.h"
#include "vell/selection/Manager.h"
#include "vell/selection/SelectionChangeMessage.h"

namespace testsupport {

// Records every SelectionChangeMessage a manager sends: the changed nodes of each message and
// what the manager reported as selected at that moment.
class SelectionSpy
    : public vell::messaging::Listener<const vell::selection::SelectionChangeMessage&> {
public:
    struct Record {
        vell::selection::Manager* manager = nullptr;
        std::vector<vell::selection::Node*> changed;
        std::vector<vell::selection::Node*> selectedThen;
        bool fromKeyboard = false;
    };

    explicit SelectionSpy(vell::selection::Manager& manager) {
        manager.GetSelectionChangeNotifier().AddListener(this);
    }

    void ListenToMessage(const vell::selection::SelectionChangeMessage& message) override {
        records.push_back({&message.GetManager(), message.GetNodes(),
                           message.GetManager().SelectedSelectables(), message.IsFromKeyboard()});
    }

    std::size_t Count() const { return records.size(); }
    const Record& Last() const { return records.back(); }
    void Clear() { records.clear(); }

    std::vector<Record> records;
};

}  // namespace testsupport
