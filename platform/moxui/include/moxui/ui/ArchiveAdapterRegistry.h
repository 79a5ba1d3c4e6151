#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "moxui/ui/NodeArchive.h"
#include "moxui/ui/UI_Node.h"

namespace moxui::ui {

// Builds a node from its archive. The factory returns the node with its properties read (its
// ReadArchive called); the reader then adds the children the archive names.
using AdapterFactory = std::function<UI_Node::Ptr(const NodeArchive&)>;

// The process's adapter names and their factories. The toolkit's own adapters are registered
// on first use: "moxui::ui::UI_TransformSubView", "moxui::ui::UI_SubView",
// "moxui::controls::UI_StaticText", "moxui::controls::UI_TextButton",
// "moxui::controls::UI_Popup" and "moxui::controls::UI_ScrollView". Other libraries add their
// own with Register before a layout that names them is read. Safe to use from several threads.
class ArchiveAdapterRegistry {
public:
    static ArchiveAdapterRegistry& Get();

    // Adds or replaces the factory for `adapterName`.
    void Register(const std::string& adapterName, AdapterFactory factory);
    bool IsRegistered(const std::string& adapterName) const;
    // Empty when the name is unknown.
    AdapterFactory Find(const std::string& adapterName) const;

    // A factory that makes a default-constructed T and reads its archive.
    template <typename T>
    static AdapterFactory MakeFactory() {
        return [](const NodeArchive& archive) -> UI_Node::Ptr {
            boost::intrusive_ptr<T> node(new T);
            node->ReadArchive(archive);
            return node;
        };
    }

private:
    ArchiveAdapterRegistry();
    void RegisterToolkitAdapters();

    mutable std::mutex mutex;
    std::map<std::string, AdapterFactory> factories;
};

}  // namespace moxui::ui
