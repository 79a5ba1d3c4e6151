#include <gtest/gtest.h>

#include "moxcore/proplist/PropList.h"

namespace {

using namespace moxcore::proplist;

TEST(PropList, TypedReadsAnswerOnlyForTheirType) {
    PropList list;
    list.SetInt32("i", -3);
    list.SetUInt32("u", 3);
    list.SetString("s", "id");
    EXPECT_EQ(list.GetInt32("i"), -3);
    EXPECT_FALSE(list.GetUInt32("i").has_value());
    EXPECT_FALSE(list.GetInt32("u").has_value());
    EXPECT_FALSE(list.GetBool("i").has_value());
    EXPECT_EQ(list.GetUString("s"), nullptr);
    EXPECT_EQ(*list.GetString("s"), "id");
    EXPECT_EQ(list.GetList("s"), nullptr);
    EXPECT_FALSE(list.GetFloat("missing").has_value());
    EXPECT_EQ(list.Find("missing"), nullptr);
    EXPECT_EQ(list.GetMutableList("i"), nullptr);
}

TEST(PropList, SetReplacesAndRemoveReports) {
    PropList list;
    list.SetInt32("k", 1);
    list.SetUString("k", u"now text");
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_EQ(*list.GetUString("k"), u"now text");
    EXPECT_TRUE(list.Remove("k"));
    EXPECT_FALSE(list.Remove("k"));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(PropList, KeysAreInByteOrder) {
    PropList list;
    for (const char* key : {"b", "a", "B", ".aptype", "\xC3\xA9", "A"}) {
        list.SetBool(key, true);
    }
    std::string order;
    for (const auto& entry : list.Values()) {
        order += entry.first + " ";
    }
    EXPECT_EQ(order, ".aptype A B a b \xC3\xA9 ");
}

TEST(PropList, CopiesAreDeep) {
    PropList original;
    original.SetList("nested").SetInt32("x", 1);
    PropList copy = original;
    copy.GetMutableList("nested")->SetInt32("x", 2);
    EXPECT_EQ(original.GetList("nested")->GetInt32("x"), 1);
    PropList assigned;
    assigned = original;
    assigned.GetMutableList("nested")->SetInt32("y", 3);
    EXPECT_FALSE(original.GetList("nested")->Has("y"));
}

TEST(PropList, MutatingASharedValueUnsharesIt) {
    PropList list;
    list.SetList("nested").SetInt32("x", 1);
    const PropValue heldElsewhere = *list.Find("nested");
    list.GetMutableList("nested")->SetInt32("x", 2);
    EXPECT_EQ(std::get<std::shared_ptr<PropList>>(heldElsewhere)->GetInt32("x"), 1);
    EXPECT_EQ(list.GetList("nested")->GetInt32("x"), 2);
}

TEST(PropList, SetListReturnsTheStoredList) {
    PropList list;
    PropList& stored = list.SetList("a");
    stored.SetBool("b", true);
    EXPECT_EQ(list.GetList("a")->GetBool("b"), true);
}

TEST(PropList, EqualityComparesNestedContent) {
    PropList a;
    a.SetList("n").SetUString("s", u"x");
    PropList b;
    b.SetList("n").SetUString("s", u"x");
    EXPECT_EQ(a, b);
    b.GetMutableList("n")->SetUString("s", u"y");
    EXPECT_FALSE(a == b);
    PropList floatVsInt;
    floatVsInt.SetFloat("v", 1.0f);
    PropList intValue;
    intValue.SetInt32("v", 1);
    EXPECT_FALSE(floatVsInt == intValue);
    PropList nullList;
    nullList.Set("n", std::shared_ptr<PropList>());
    PropList emptyList;
    emptyList.SetList("n");
    EXPECT_EQ(nullList, emptyList);
}

}  // namespace
