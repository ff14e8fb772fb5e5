#pragma once
// The constants record of one level: the fixed field settings and the
// colours, start rows and row-arrival mode that rise with the level number.
#include "core/DynamicObject.hpp"

struct LevelConstants {
    // The record the playing page builds for a level, pairs in fixed order.
    static DynamicObjectRef build(int level);
    static int colourCount(int level);
    static int startRows(int level);
    static int addMode(int level);
};
