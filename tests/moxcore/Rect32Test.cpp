/*
 * Checks that a rectangle written under one key of a property list reads back equal, both straight
 * from the list and after the list has gone through its written form. The tests also pin the
 * storage shape, a nested list with Int32 entries, and show that a read gives a default Rect32
 * while an entry is missing or has another type.
 */
#include <gtest/gtest.h>

#include "moxcore/proplist/PropListXML.h"
#include "moxcore/proplist/Rect32.h"

namespace {

using namespace moxcore::proplist;
using moxcore::geom::Rect32;

constexpr const char* kKey = "OrvaneLink_ImportCompDlog_SzPos";

TEST(Rect32, WrittenRectangleReadsBackThroughTheStorageForm) {
    PropList settings;
    const Rect32 rect{-40, 0, 795, 452};
    WriteRect32(kKey, rect, settings);
    EXPECT_EQ(ReadRect32(kKey, settings), rect);
    EXPECT_EQ(ReadRect32(kKey, ReadPropList(WritePropList(settings))), rect);
    const PropList* stored = settings.GetList(kKey);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt32("left"), -40);
    EXPECT_EQ(stored->GetInt32("height"), 452);
}

TEST(Rect32, WritingReplacesTheOldRectangle) {
    PropList settings;
    WriteRect32(kKey, {1, 2, 3, 4}, settings);
    WriteRect32(kKey, {5, 6, 7, 8}, settings);
    EXPECT_EQ(ReadRect32(kKey, settings), (Rect32{5, 6, 7, 8}));
}

TEST(Rect32, MissingOrMistypedReadsAsEmpty) {
    PropList settings;
    EXPECT_EQ(ReadRect32(kKey, settings), Rect32{});
    settings.SetInt32(kKey, 5);
    EXPECT_EQ(ReadRect32(kKey, settings), Rect32{});
    // SetList takes over the key that held the integer 5. The list is then filled through the
    // returned reference, three entries out of four.
    PropList& partial = settings.SetList(kKey);
    partial.SetInt32("left", 1);
    partial.SetInt32("top", 2);
    partial.SetInt32("width", 3);
    EXPECT_EQ(ReadRect32(kKey, settings), Rect32{});
    // A float 4.0 does not count as the integer 4, so the read stays empty until an Int32 replaces
    // it under the same key.
    settings.GetMutableList(kKey)->SetFloat("height", 4.0f);
    EXPECT_EQ(ReadRect32(kKey, settings), Rect32{});
    settings.GetMutableList(kKey)->SetInt32("height", 4);
    EXPECT_EQ(ReadRect32(kKey, settings), (Rect32{1, 2, 3, 4}));
}

}  // namespace
