/*
 * Checks the ordered key-value record and the Value type it stores. Pairs keep insertion order,
 * and writing an existing key drops the old pair and appends the new one. ContainsKey answers with
 * a position, or -1 when nothing matches; text keys match by content and object keys by identity.
 * Absent keys and positions read as an empty Value, whereas reading a Value as the wrong kind
 * throws.
 */
#include "core/DynamicObject.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/EData.hpp"
#include "core/Value.hpp"

TEST(DynamicObject, RewritingAKeyMovesItsPairToTheEnd) {
    DynamicObject d;
    d.Add("a", 1);
    d.Add("b", 2);
    d.Add("a", 3);
    ASSERT_EQ(d.Count(), 2);
    EXPECT_EQ(d.KeyAt(0).asText(), "b");
    EXPECT_EQ(d.GetAt(0).asInt(), 2);
    EXPECT_EQ(d.KeyAt(1).asText(), "a");
    EXPECT_EQ(d.GetAt(1).asInt(), 3);
    // Keys and values share one flat list, so two pairs make four entries and the rewritten pair
    // leaves no remnant.
    EXPECT_EQ(d.ValueKey.size(), 4u);
    d.Set("b", 4);
    EXPECT_EQ(d.KeyAt(1).asText(), "b");
}

TEST(DynamicObject, ARecordMadeFromAListIsTheOneItsAddsMake) {
    // Literal keys, keys made at run time and a key given twice (it keeps
    // its last value, in its last place).
    const std::string runtimeKey = std::string("ru") + "n";
    // The first "a" gives way to the last, so the order becomes b, run, a and "a" holds 4.
    const auto listed = makeRecord({{"a", 1}, {"b", "two"}, {runtimeKey, 3.5}, {"a", 4}});
    DynamicObject added;
    added.Add("a", 1);
    added.Add("b", "two");
    added.Add(Value(runtimeKey), 3.5);
    added.Add("a", 4);
    ASSERT_EQ(listed->Count(), added.Count());
    for (int i = 0; i < added.Count(); ++i) {
        EXPECT_EQ(listed->KeyAt(i).asText(), added.KeyAt(i).asText()) << i;
        EXPECT_TRUE(listed->GetAt(i).kind() == added.GetAt(i).kind()) << i;
    }
    EXPECT_EQ(listed->Get("a").asInt(), 4);
    EXPECT_EQ(listed->Get("run").asDouble(), 3.5);
    EXPECT_EQ(listed->Get("b").asText(), "two");
}

TEST(DynamicObject, AbsentKeysAndPositionsYieldNothing) {
    DynamicObject d;
    EXPECT_TRUE(d.Get("missing").isEmpty());
    d.Add("k", 1);
    EXPECT_TRUE(d.GetAt(1).isEmpty());
    EXPECT_TRUE(d.GetAt(-1).isEmpty());
    d.RemoveByKey(Value("missing"));
    d.RemoveAt(5);
    EXPECT_EQ(d.Count(), 1);
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
}

TEST(DynamicObject, IntegerKeysOnlyThroughTheIntegerForms) {
    DynamicObject d;
    d.Add(7, "seven");
    EXPECT_EQ(d.ContainsKey(7), 0);
    EXPECT_EQ(d.ContainsKey(Value(7)), -1);  // another boxed 7 is another object
    // The integer form finds the existing 7 and replaces its pair, so the count stays at 1.
    d.Add(7, "again");
    EXPECT_EQ(d.Count(), 1);
    // A boxed 7 matches no stored key, so this removes nothing; the integer form below does.
    d.RemoveByKey(Value(7));
    EXPECT_EQ(d.Count(), 1);
    d.RemoveByKey(7);
    EXPECT_EQ(d.Count(), 0);
}

TEST(DynamicObject, ObjectKeysMatchByIdentity) {
    struct Thing : Object {};
    Thing a, b;
    auto rec = makeRecord();
    DynamicObject d;
    d.Add(Value(&a), "A");
    d.Add(Value(rec), "R");
    EXPECT_EQ(d.Get(Value(&a)).asText(), "A");
    EXPECT_TRUE(d.Get(Value(&b)).isEmpty());
    EXPECT_EQ(d.ContainsKey(Value(rec)), 1);
    EXPECT_EQ(d.ContainsKey(Value(makeRecord())), -1);
}

TEST(DynamicObject, RecordsAreSharedByEveryHolder) {
    auto rec = makeRecord();
    Value held(rec);
    rec->Add("score", 10);
    EXPECT_EQ(held.asRecord()->Get("score").asInt(), 10);
    // The payload holds the same record rather than a copy, so the score added earlier is visible
    // through it.
    EData payload(rec, nullptr);
    EXPECT_EQ(payload.sender(), nullptr);
    EXPECT_EQ(payload.data()->Get("score").asInt(), 10);
}

TEST(Value, ReadingTheWrongKindIsAnError) {
    EXPECT_THROW(Value("text").asInt(), ValueTypeError);
    EXPECT_THROW(Value().asBool(), ValueTypeError);
    EXPECT_THROW(Value(1).asText(), ValueTypeError);
    EXPECT_EQ(Value(2.5f).asInt(), 2);      // numbers convert
    EXPECT_DOUBLE_EQ(Value(3).asDouble(), 3.0);
    EXPECT_EQ(Value(true).asBool(), true);
}
