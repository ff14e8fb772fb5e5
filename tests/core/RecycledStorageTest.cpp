// Tables, records and values whose storage is recycled behave as plain
// ones: copies are independent, moves leave usable values, keys and texts
// too long for a string's own buffer survive every operation, and storage
// handed from one table to the next carries nothing over.
#include <gtest/gtest.h>

#include <string>

#include "core/DynamicObject.hpp"
#include "core/EventHandler.hpp"
#include "core/Hash.hpp"
#include "core/Hashtable.hpp"
#include "core/ListenerRegistry.hpp"
#include "core/Value.hpp"

namespace {

const std::string kLongKey = "oncompletetarget";         // 16: past the string's own buffer
const std::string kLongText = "a text well past sixteen letters";

}  // namespace

TEST(RecycledStorage, TablesWithLongKeysAndTextsCopyMoveAndForget) {
    Hashtable t{{kLongKey, Value(kLongText)}, {"time", 0.5f}, {"oncompleteparams", Value(std::string_view(kLongText))}};
    Hashtable copy = t;
    // The copy was made before these two changes, so it must still show the old text and the
    // removed key.
    t.Set(kLongKey, Value("changed"));
    t.Remove("oncompleteparams");
    EXPECT_EQ(copy.Get(kLongKey).asText(), kLongText);
    EXPECT_EQ(copy.Get("oncompleteparams").asText(), kLongText);
    EXPECT_EQ(t.Get(kLongKey).asText(), "changed");
    EXPECT_FALSE(t.ContainsKey("oncompleteparams"));

    Hashtable moved = std::move(copy);
    EXPECT_EQ(moved.Count(), 3);
    copy = moved;  // a moved-from table takes new contents
    EXPECT_EQ(copy.Get("time").asFloat(), 0.5f);
    // Assigning over a filled table has to drop its three old entries rather than merge with them.
    moved = Hashtable{{"x", 1}};
    EXPECT_EQ(moved.Count(), 1);
    EXPECT_FALSE(moved.ContainsKey(kLongKey));

    // Made and dropped many times: each new table starts empty.
    for (int i = 0; i < 50; ++i) {
        // The key differs in each round, so an entry left over from an earlier table would show up
        // as a wrong count or a wrong first key.
        HashtableRef r = makeTable({{kLongKey + std::to_string(i), i}});
        ASSERT_EQ(r->Count(), 1);
        EXPECT_EQ(r->entries().front().first, kLongKey + std::to_string(i));
        Hashtable grown;
        // Twelve entries make the table grow; the first and last are then checked to show that
        // order and lookup survive it.
        for (int k = 0; k < 12; ++k) grown.Set("k" + std::to_string(k), k);
        EXPECT_EQ(grown.Get("k11").asInt(), 11);
        EXPECT_EQ(grown.entries().front().first, "k0");
    }
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    t.Set(kLongKey, 3);
    EXPECT_EQ(t.Get(kLongKey).asInt(), 3);
}

TEST(RecycledStorage, RecordsAndValuesKeepTheirContents) {
    DynamicObjectRef a = makeRecord();
    for (int i = 0; i < 10; ++i) a->Add(Value("key" + std::to_string(i)), Value(kLongText + std::to_string(i)));
    // Copies the record itself, not the reference to it, so clearing the original leaves all ten
    // pairs here.
    DynamicObject b = *a;
    a->Clear();
    EXPECT_EQ(a->Count(), 0);
    EXPECT_EQ(b.Count(), 10);
    EXPECT_EQ(b.Get("key9").asText(), kLongText + "9");
    DynamicObject c = std::move(b);
    EXPECT_EQ(c.Get("key0").asText(), kLongText + "0");
    // b was moved from just above and must accept new contents like any other record.
    b = c;
    EXPECT_EQ(b.Get("key5").asText(), kLongText + "5");

    Value v(kLongText);
    Value w = v;
    // The text now lives in x, and w holds its own copy, so giving w a short text must leave x
    // unchanged.
    Value x(std::move(v));
    w = Value("short");
    EXPECT_EQ(x.asText(), kLongText);
    EXPECT_EQ(w.asText(), "short");
    w = x;
    // Replacing the text with a number must not release or alter the copy that w has just taken.
    x = Value(7);
    EXPECT_EQ(w.asText(), kLongText);
    EXPECT_EQ(x.asInt(), 7);
    PointRef p = makePoint(1, 2);
    ValueListRef list = makeList({Value(kLongText), Value(p)});
    EXPECT_EQ((*list)[0].asText(), kLongText);
    EXPECT_EQ((*list)[1].asPoint()->y(), 2);
}

namespace {

struct Receiver : Object {
    int heard = 0;
    void hear() { ++heard; }
};

struct Registry : Tavolin::Core::Events::ListenerRegistry {
    Registry() : ListenerRegistry(true) {}
};

}  // namespace

TEST(RecycledStorage, AListenerTableEmptiedOrReservedIsEmpty) {
    using Tavolin::Core::Events::handler;
    Registry r;
    Receiver who;
    EXPECT_TRUE(r.empty());
    // Reserving prepares the name without registering anyone, so the registry still counts as
    // empty and dispatching the name does nothing.
    r.reserveListeners("done");
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(r.listenerCount(Tavolin::Core::Events::hashName("done")), 0);
    r.dispatch("done");  // nobody hears it
    // Each round is heard once, by the dispatch before the removal. A handler surviving into a
    // later round would push the total above 3.
    for (int round = 0; round < 3; ++round) {
        r.addEventListener("done", handler<&Receiver::hear>(&who));
        EXPECT_FALSE(r.empty());
        r.dispatch("done");
        r.removeEventListener("done", handler<&Receiver::hear>(&who));
        EXPECT_TRUE(r.empty());
        r.dispatch("done");
    }
    EXPECT_EQ(who.heard, 3);
}
