/*
 * Pins down when an id booked in the table leaves it. Time comes in only through the arguments, so
 * a test steps the clock by hand and reads the outcome and entry that each step gives back. A
 * positive wait ends in Released and a positive delay in Due, and either way the entry is gone
 * afterwards.
 */
#include <gtest/gtest.h>

#include "effects/SoundWaitTable.hpp"

using Effects::SoundWaitTable;
using Outcome = SoundWaitTable::Step::Outcome;

namespace {

TEST(SoundWaitTableTest, OneEntryPerId) {
    SoundWaitTable t;
    EXPECT_TRUE(t.add(9, 1, 0.4f, 0, 1.0));
    // Refused because id 9 is taken. The wait still reads 0.4 below, so the new values were not
    // merged in.
    EXPECT_FALSE(t.add(9, 0.5f, 0, 2, 1.1));  // the first booking stands
    ASSERT_NE(t.find(9), nullptr);
    EXPECT_FLOAT_EQ(t.find(9)->waitTime, 0.4f);
    EXPECT_TRUE(t.remove(9));
    EXPECT_FALSE(t.remove(9));
    EXPECT_TRUE(t.empty());
}

TEST(SoundWaitTableTest, HoldBackEndsStrictlyAfterTheWait) {
    SoundWaitTable t;
    t.add(5, 1, 0.4f, 0, 1.0);
    EXPECT_EQ(t.age(1.2).outcome, Outcome::Nothing);
    EXPECT_EQ(t.age(1.4).outcome, Outcome::Nothing);  // exactly the wait: still held
    auto s = t.age(1.42);
    EXPECT_EQ(s.outcome, Outcome::Released);
    EXPECT_EQ(s.entry.id, 5);
    EXPECT_TRUE(t.empty());
}

TEST(SoundWaitTableTest, DelayFallsDueAtOrAfterTheDelay) {
    SoundWaitTable t;
    t.add(13, 0.7f, 0.25f, 1, 2.0);
    EXPECT_EQ(t.age(2.98).outcome, Outcome::Nothing);
    // Booked at 2.0 with a delay of 1, so 3.0 is exactly due. A wait would still hold at that
    // point.
    auto s = t.age(3.0);
    EXPECT_EQ(s.outcome, Outcome::Due);
    EXPECT_EQ(s.entry.id, 13);
    EXPECT_FLOAT_EQ(s.entry.vol, 0.7f);
    EXPECT_FLOAT_EQ(s.entry.waitTime, 0.25f);
    EXPECT_TRUE(t.empty());
}

TEST(SoundWaitTableTest, AtMostOneEntryLeavesPerStepInIdOrder) {
    SoundWaitTable t;
    t.add(9, 1, 0.1f, 0, 1.0);
    // Id 7 has a delay, the others a wait: the id alone decides the order, not the kind or the
    // booking order.
    t.add(7, 1, 0, 0.1f, 1.0);
    t.add(5, 1, 0.1f, 0, 1.0);
    EXPECT_EQ(t.age(2).entry.id, 5);
    EXPECT_EQ(t.age(2).entry.id, 7);
    EXPECT_EQ(t.age(2).entry.id, 9);
    EXPECT_EQ(t.age(2).outcome, Outcome::Nothing);
}

TEST(SoundWaitTableTest, AnEntryBookedAtTimeZeroBeginsAtItsFirstStep) {
    SoundWaitTable t;
    t.add(1, 1, 0.1f, 0, 0.0);
    EXPECT_EQ(t.age(0.5).outcome, Outcome::Nothing);  // begins now, not at 0
    EXPECT_EQ(t.age(0.6).outcome, Outcome::Nothing);
    EXPECT_EQ(t.age(0.61).outcome, Outcome::Released);
}

}  // namespace
