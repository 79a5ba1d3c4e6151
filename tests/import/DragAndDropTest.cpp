/*
 * Checks the name under which dragged source lists are registered and the registry of custom data
 * types behind it. Registration answers true for a new name and false for a known one.
 */
#include <gtest/gtest.h>

#include "moxcore/utility/Error.h"
#include "moxui/datatransfer/CustomDataType.h"
#include "tesselui/DragAndDrop.h"

namespace tesselui::testing {
namespace {

using moxui::datatransfer::IsCustomDataTypeRegistered;
using moxui::datatransfer::RegisterCustomDataType;

TEST(DragAndDrop, TypeNameIsTesselSourceList) {
    EXPECT_EQ(GetDragAndDropType(), u"tesselsourcelist");
}

TEST(DragAndDrop, RegisterMakesTheTypeKnownAndCanBeRepeated) {
    RegisterDragAndDrop();
    EXPECT_TRUE(IsCustomDataTypeRegistered(u"tesselsourcelist"));
    EXPECT_NO_THROW(RegisterDragAndDrop());
    // Already there: the registry says the name is not new.
    EXPECT_FALSE(RegisterCustomDataType(u"tesselsourcelist"));
}

TEST(CustomDataType, AnswersWhetherTheNameWasNew) {
    // Needs a name that no other test registers, or this first check fails.
    EXPECT_FALSE(IsCustomDataTypeRegistered(u"test.registry.alpha"));
    EXPECT_TRUE(RegisterCustomDataType(u"test.registry.alpha"));
    EXPECT_TRUE(IsCustomDataTypeRegistered(u"test.registry.alpha"));
    EXPECT_FALSE(RegisterCustomDataType(u"test.registry.alpha"));
}

TEST(CustomDataType, NamesAreComparedExactly) {
    ASSERT_TRUE(RegisterCustomDataType(u"test.registry.Case"));
    EXPECT_FALSE(IsCustomDataTypeRegistered(u"test.registry.case"));
    EXPECT_FALSE(IsCustomDataTypeRegistered(u"test.registry.Case "));
    EXPECT_TRUE(RegisterCustomDataType(u"test.registry.case"));
    // The length is given because a plain literal would end at the NUL: 17 characters, the NUL and
    // the x make 19. The shorter name must stay unknown afterwards.
    EXPECT_TRUE(RegisterCustomDataType(std::u16string(u"test.registry.nul\0x", 19)));
    EXPECT_FALSE(IsCustomDataTypeRegistered(u"test.registry.nul"));
}

TEST(CustomDataType, RefusesAnEmptyName) {
    // An empty name is refused with an exception, since false would mean that the name is already
    // known.
    EXPECT_THROW(RegisterCustomDataType(u""), moxcore::utility::Error);
    EXPECT_FALSE(IsCustomDataTypeRegistered(u""));
}

}  // namespace
}  // namespace tesselui::testing
