/*
 * Looks up resources by type, name and language, first in a table filled by hand and then in the
 * tables that loaded modules carry. Both managers are asked through FindResource, which returns an
 * empty optional for a miss, while GetResource throws. The embedded case goes further and builds a
 * whole dialog from a layout found in this program. Modules without a table, and a null handle,
 * are covered last.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "moxcore/utility/Error.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/ui/UI_Node.h"
#include "moxui/utility/DynamicCastOrThrow.h"
#include "moxui/utility/MemoryResourceManager.h"
#include "moxui/utility/OS_ResourceManager.h"

namespace {

using moxui::utility::MemoryResourceManager;
using moxui::utility::OS_ResourceManager;

// An address inside this program, for OS_ResourceManager::ForAddress.
void AnchorInThisProgram() {}

// One query against the entries the test adds; a language of 0 in those entries is the neutral
// one.
struct LookupCase {
    const char* type;
    const char* name;
    std::uint16_t language;
    const char* expected;  // nullptr: not found
};

class MemoryLookup : public ::testing::TestWithParam<LookupCase> {};

// An exact language wins, then the neutral entry, then another language: NeutralOnly in 1036 gives
// "french" although the neutral text was added first, and in 1033 gives "neutral".
// ImportLiveCompDlog in 1040 has neither and gets the 1033 text. Names must match in full, so one
// missing letter finds nothing.
TEST_P(MemoryLookup, MatchesTypeAndNameInAnyCaseWithLanguageFallback) {
    MemoryResourceManager resources;
    resources.Add("XML", "IMPORTLIVECOMPDLOG", 1033, "english");
    resources.Add("XML", "IMPORTLIVECOMPDLOG", 1031, "german");
    resources.Add("XML", "NeutralOnly", 0, "neutral");
    resources.Add("XML", "NeutralOnly", 1036, "french");
    resources.Add("PNG", "IMPORTLIVECOMPDLOG", 1033, "picture");
    const LookupCase& c = GetParam();
    std::optional<std::string_view> found = resources.FindResource(c.type, c.name, c.language);
    if (c.expected == nullptr) {
        EXPECT_FALSE(found.has_value());
    } else {
        // Stops the test here, since reading an empty optional below would be undefined.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoryLookup,
                         ::testing::Values(LookupCase{"XML", "ImportLiveCompDlog", 1033, "english"},
                                           LookupCase{"xml", "importlivecompdlog", 1031, "german"},
                                           LookupCase{"PNG", "ImportLiveCompDlog", 1033, "picture"},
                                           LookupCase{"XML", "NeutralOnly", 1033, "neutral"},
                                           LookupCase{"XML", "NeutralOnly", 1036, "french"},
                                           LookupCase{"XML", "ImportLiveCompDlog", 1040, "english"},
                                           LookupCase{"XML", "ImportLiveCompDlo", 1033, nullptr},
                                           LookupCase{"TXT", "ImportLiveCompDlog", 1033, nullptr}));

// "xml" and "DLOG" name the same entry as "XML" and "Dlog", so the second Add replaces the first.
// The error has to carry the requested name, which the caller needs to tell what is missing.
TEST(MemoryResourceManager, ALaterEntryReplacesTheSameOneAndGetResourceThrowsForMissing) {
    MemoryResourceManager resources;
    resources.Add("XML", "Dlog", 1033, "old");
    resources.Add("xml", "DLOG", 1033, "new");
    EXPECT_EQ(resources.GetResource("XML", "dlog"), "new");
    try {
        resources.GetResource("XML", "Other");
        FAIL() << "no error";
    } catch (const moxcore::utility::Error& error) {
        EXPECT_NE(std::string(error.what()).find("Other"), std::string::npos);
    }
}

// This test executable carries its own table (tests/moxui/CMakeLists.txt).
TEST(OS_ResourceManager, FindsResourcesEmbeddedInTheMainProgramRegardlessOfCase) {
    // A null path gives dlopen's handle for the main program, which is where the test's table is
    // linked.
    OS_ResourceManager resources(dlopen(nullptr, RTLD_LAZY));
    ASSERT_TRUE(resources.HasTable());
    EXPECT_EQ(resources.FindResource("txt", "GREETING", 1033).value_or("?"), "Hello");
    EXPECT_EQ(resources.FindResource("TXT", "greeting", 1031).value_or("?"), "Hallo");
    EXPECT_FALSE(resources.FindResource("TXT", "Farewell").has_value());
    EXPECT_FALSE(resources.FindResource("XML", "Greeting").has_value());
}

// The address of a function in this program is enough to find the module holding the layout.
// Position, size and text all come from that layout, as the constructor is given no title and no
// rectangle values.
TEST(OS_ResourceManager, BuildsADialogFromAnEmbeddedLayout) {
    OS_ResourceManager resources =
        OS_ResourceManager::ForAddress(reinterpret_cast<const void*>(&AnchorInThisProgram));
    boost::intrusive_ptr<moxui::ui::UI_ArchivedDialog> dialog(new moxui::ui::UI_ArchivedDialog(
        nullptr, &resources, "TestDlog", u"", nullptr, true, true, {}, {}, false));
    EXPECT_EQ(dialog->UI_GetGlobalStructureRect(), (moxcore::geom::Rect32{40, 50, 120, 80}));
    // The reference returned by the lookup ends with this statement; the raw pointer stays valid
    // because the dialog's tree holds the node.
    auto* text =
        dynamic_cast<moxui::controls::UI_StaticText*>(dialog->GetNodeForID("Greeting").get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), u"Embedded");
}

TEST(OS_ResourceManager, AModuleWithoutATableFindsNothing) {
    // The toolkit library itself carries no resources; ForAddress finds its module.
    OS_ResourceManager toolkit = OS_ResourceManager::ForAddress(
        reinterpret_cast<const void*>(&moxui::utility::ThrowInvalidTypeConversion));
    // The module was found, so the missing table is what makes the lookup fail, not a bad address.
    // The function is used for its address only and is not called.
    EXPECT_NE(toolkit.GetModuleHandle(), nullptr);
    EXPECT_FALSE(toolkit.HasTable());
    EXPECT_FALSE(toolkit.FindResource("TXT", "Greeting").has_value());

    // A null handle is accepted and behaves like an empty table, but a null address is an error
    // because it belongs to no module.
    OS_ResourceManager none(nullptr);
    EXPECT_FALSE(none.FindResource("TXT", "Greeting").has_value());
    EXPECT_THROW(OS_ResourceManager::ForAddress(nullptr), moxcore::utility::Error);
}

}  // namespace
