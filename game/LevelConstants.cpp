/*
 * Maps a level number to its settings through stepped thresholds, which build() gathers with the
 * fixed values into one record.
 */
#include "game/LevelConstants.hpp"

#include <string>

// The first bound that fits wins, so they must stay ascending: level 7 fails three tests and gets
// 7. Zero or negative levels count as level 1.
int LevelConstants::colourCount(int level) {
    if (level < 2) return 4;
    if (level <= 3) return 5;
    if (level <= 6) return 6;
    if (level <= 11) return 7;
    return 8;
}

// Runs from 5 rows to 9, below the 16 of numMaxRows.
int LevelConstants::startRows(int level) { return colourCount(level) + 1; }

int LevelConstants::addMode(int level) {
    if (level < 2) return 1;
    if (level < 12) return 2;
    return 3;
}

DynamicObjectRef LevelConstants::build(int level) {
    // Names count from 1: level 2 gives color_1 to color_5.
    auto types = makeList();
    for (int i = 1; i <= colourCount(level); ++i) types->push_back(Value("color_" + std::to_string(i)));
    auto points = makeList();
    for (int p : {4, 4, 4, 8, 12, 16, 20, 24, 30, 36, 40, 45, 50}) points->push_back(Value(p));

    auto c = makeRecord();
    c->Add("bubbleTypes", types);
    c->Add("numStartRows", startRows(level));
    c->Add("numMaxRows", 16);
    c->Add("numBubblesPerRow", 10);
    c->Add("bubbleSpacingPercentage", 0.1f);
    c->Add("bubblePadding", 0.015f);
    c->Add("bubbleSpeed", 1.5f);
    c->Add("bubbleSneak", 0.7f);
    c->Add("missesUntilNewRow", 6);
    c->Add("waitTimeGameOver", 4);
    c->Add("buubbleaddmode", addMode(level));
    c->Add("pointsPerBubble", points);
    return c;
}
