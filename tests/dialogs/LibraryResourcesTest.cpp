// The dialog layouts travel inside libtesselui.so, byte for byte, and the library's resource
// manager finds them under the names the dialogs ask for.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "moxui/utility/OS_ResourceManager.h"
#include "support/SourceTree.h"
#include "tesselui/ServerLookup.h"

namespace {

std::string LayoutFile(const std::string& name) {
    return testsupport::ReadSourceFile(std::filesystem::path("dialogs") / "layouts" /
                                       (name + ".xml"));
}

struct LayoutName {
    const char* asked;
    const char* file;
};

class CarriedLayout : public ::testing::TestWithParam<LayoutName> {};

TEST_P(CarriedLayout, TheLibraryCarriesTheLayoutByteForByte) {
    const auto library = moxui::utility::OS_ResourceManager::ForAddress(
        reinterpret_cast<const void*>(&tesselui::FindServerForProject));
    ASSERT_TRUE(library.HasTable());
    const auto found = library.FindResource("XML", GetParam().asked);
    ASSERT_TRUE(found.has_value());
    const std::string file = LayoutFile(GetParam().file);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::string(*found), file);  // CRLF line ends included
    // Only as a layout: no other type, and no other language claims to be it.
    EXPECT_FALSE(library.FindResource("TXT", GetParam().asked).has_value());
}

INSTANTIATE_TEST_SUITE_P(Names, CarriedLayout,
                         ::testing::Values(LayoutName{"ImportLiveCompDlog", "IMPORTLIVECOMPDLOG"},
                                           LayoutName{"IMPORTLIVECOMPDLOG", "IMPORTLIVECOMPDLOG"},
                                           LayoutName{"SelectCompDlog", "SELECTCOMPDLOG"},
                                           LayoutName{"selectcompdlog", "SELECTCOMPDLOG"}),
                         [](const auto& info) { return std::string(info.param.asked); });

// The probe module is built from the library's own module-handle and resource-manager sources,
// so a test can load and unload it. A lookup on its handle also searches the libraries it
// links, libtesselui.so among them, whose layouts it thus finds.
class LibraryResourceManagerProbe : public ::testing::Test {
protected:
    using Probe = const moxui::utility::OS_ResourceManager* (*)();

    void SetUp() override {
        module = dlopen(TESSEL_RESOURCES_PROBE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        probe = reinterpret_cast<Probe>(dlsym(module, "TesselTestProbeResourceManager"));
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override {
        if (module != nullptr) {
            dlclose(module);
        }
    }

    void* module = nullptr;
    Probe probe = nullptr;
};

TEST_F(LibraryResourceManagerProbe, OneManagerOnTheRecordedModuleFindsBothLayouts) {
    const moxui::utility::OS_ResourceManager* first = probe();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(probe(), first);
    EXPECT_EQ(first->GetModuleHandle(), module);
    EXPECT_EQ(std::string(first->FindResource("XML", "ImportLiveCompDlog").value_or("")),
              LayoutFile("IMPORTLIVECOMPDLOG"));
    EXPECT_EQ(std::string(first->FindResource("XML", "SelectCompDlog").value_or("")),
              LayoutFile("SELECTCOMPDLOG"));
}

}  // namespace
