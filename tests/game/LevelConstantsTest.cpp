/*
 * Builds the level record for chosen levels and checks what changes with the level (colours, start
 * rows, add mode), then the key order and several fixed values of the level 1 record.
 */
#include "game/LevelConstants.hpp"

#include <gtest/gtest.h>

TEST(LevelConstants, RiseWithTheLevel) {
    struct Case {
        int level, colours, startRows, mode;
    };
    // Levels are picked in pairs to pin where the steps fall: 2 and 3 agree, 4 already differs,
    // and 40 still equals 12. In each case the start rows are one more than the colours.
    for (const Case& c : {Case{1, 4, 5, 1}, Case{2, 5, 6, 2}, Case{3, 5, 6, 2}, Case{4, 6, 7, 2}, Case{6, 6, 7, 2},
                          Case{7, 7, 8, 2}, Case{11, 7, 8, 2}, Case{12, 8, 9, 3}, Case{40, 8, 9, 3}}) {
        const auto rec = LevelConstants::build(c.level);
        const auto& types = *rec->Get("bubbleTypes").asList();
        // Fatal on a mismatch, because the loop below indexes the list up to the expected count.
        ASSERT_EQ(static_cast<int>(types.size()), c.colours) << "level " << c.level;
        for (int i = 0; i < c.colours; ++i) EXPECT_EQ(types[static_cast<std::size_t>(i)].asText(), "color_" + std::to_string(i + 1));
        EXPECT_EQ(rec->Get("numStartRows").asInt(), c.startRows) << "level " << c.level;
        EXPECT_EQ(rec->Get("buubbleaddmode").asInt(), c.mode) << "level " << c.level;
    }
}

TEST(LevelConstants, FixedPairsInTheirOrder) {
    const auto rec = LevelConstants::build(1);
    const std::vector<std::string> keys = {"bubbleTypes",  "numStartRows",  "numMaxRows",
                                           "numBubblesPerRow", "bubbleSpacingPercentage", "bubblePadding",
                                           "bubbleSpeed",  "bubbleSneak",   "missesUntilNewRow",
                                           "waitTimeGameOver", "buubbleaddmode", "pointsPerBubble"};
    ASSERT_EQ(rec->Count(), static_cast<int>(keys.size()));
    // Compared by position, so two swapped keys fail here even though lookups by key would still
    // succeed.
    for (int i = 0; i < rec->Count(); ++i) EXPECT_EQ(rec->KeyAt(i).asText(), keys[static_cast<std::size_t>(i)]);
    EXPECT_EQ(rec->Get("numMaxRows").asInt(), 16);
    EXPECT_EQ(rec->Get("numBubblesPerRow").asInt(), 10);
    EXPECT_FLOAT_EQ(rec->Get("bubbleSpeed").asFloat(), 1.5f);
    EXPECT_FLOAT_EQ(rec->Get("bubbleSneak").asFloat(), 0.7f);
    std::vector<int> points;
    for (const Value& v : *rec->Get("pointsPerBubble").asList()) points.push_back(v.asInt());
    EXPECT_EQ(points, (std::vector<int>{4, 4, 4, 8, 12, 16, 20, 24, 30, 36, 40, 45, 50}));
}
