/*
 * Checks that handles, values and event payloads refer to an object without keeping it alive. Once
 * the object is destroyed they read as null, even after a new object takes over its registry slot.
 */
#include "core/Object.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "core/EData.hpp"
#include "core/Value.hpp"

namespace {
struct Thing : Object {
    int n = 0;
};
struct Other : Object {};
}  // namespace

TEST(Object, HandlesReadEmptyOnceTheObjectIsGone) {
    auto t = std::make_unique<Thing>();
    Handle<Thing> h(t.get());
    Value v(t.get());
    EData payload(makeRecord(), t.get());
    EXPECT_EQ(h.get(), t.get());
    EXPECT_EQ(v.asObject<Thing>(), t.get());
    EXPECT_EQ(v.asObject<Other>(), nullptr);  // wrong type reads as nothing
    EXPECT_EQ(payload.sender(), t.get());

    t.reset();
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_FALSE(h);
    EXPECT_EQ(v.asObject(), nullptr);
    EXPECT_EQ(payload.sender(), nullptr);

    // The freed slot is reused, but the old handle must not see the newcomer.
    auto again = std::make_unique<Thing>();
    // Both ids have the same index, so the index alone cannot tell the old object from the new
    // one.
    EXPECT_EQ(again->objectId().index, h.id().index);
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(Handle<Thing>(again.get()).get(), again.get());
}

TEST(Object, LiveCountFollowsLifetimes) {
    const std::size_t before = ObjectRegistry::liveCount();
    {
        Thing a;
        Other b;
        EXPECT_EQ(ObjectRegistry::liveCount(), before + 2);
    }
    EXPECT_EQ(ObjectRegistry::liveCount(), before);
    EXPECT_EQ(ObjectRegistry::resolve(ObjectId{}), nullptr);
    // An index far beyond the handful of live objects must resolve to null rather than to some
    // slot.
    EXPECT_EQ(ObjectRegistry::resolve(ObjectId{1u << 30, 1}), nullptr);
}
