/*
 * Maps the adapter names that layouts carry to the factories that build their nodes. The one
 * shared instance starts with the toolkit's own adapters, and a mutex guards later registrations
 * and lookups.
 */
#include "moxui/ui/ArchiveAdapterRegistry.h"

#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/ui/UI_TransformSubView.h"

namespace moxui::ui {

ArchiveAdapterRegistry& ArchiveAdapterRegistry::Get() {
    static ArchiveAdapterRegistry registry;
    return registry;
}

ArchiveAdapterRegistry::ArchiveAdapterRegistry() {
    RegisterToolkitAdapters();
}

// Called from the constructor, before another thread can hold the registry, so it takes no lock.
// The names must match the layouts' "adapter" text exactly.
void ArchiveAdapterRegistry::RegisterToolkitAdapters() {
    factories["moxui::ui::UI_TransformSubView"] = MakeFactory<UI_TransformSubView>();
    factories["moxui::ui::UI_SubView"] = MakeFactory<UI_SubView>();
    factories["moxui::controls::UI_StaticText"] = MakeFactory<controls::UI_StaticText>();
    factories["moxui::controls::UI_TextButton"] = MakeFactory<controls::UI_TextButton>();
    factories["moxui::controls::UI_Popup"] = MakeFactory<controls::UI_Popup>();
    factories["moxui::controls::UI_ScrollView"] = MakeFactory<controls::UI_ScrollView>();
}

// A name already present gets the new factory, toolkit names included.
void ArchiveAdapterRegistry::Register(const std::string& adapterName, AdapterFactory factory) {
    std::lock_guard lock(mutex);
    factories[adapterName] = std::move(factory);
}

bool ArchiveAdapterRegistry::IsRegistered(const std::string& adapterName) const {
    std::lock_guard lock(mutex);
    return factories.count(adapterName) != 0;
}

// Returns a copy, so the caller runs the factory after the lock is released. An unknown name gives
// an empty function, to be tested before the call.
AdapterFactory ArchiveAdapterRegistry::Find(const std::string& adapterName) const {
    std::lock_guard lock(mutex);
    auto found = factories.find(adapterName);
    return found != factories.end() ? found->second : AdapterFactory();
}

}  // namespace moxui::ui
