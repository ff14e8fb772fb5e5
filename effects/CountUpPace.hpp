#pragma once
// How fast a count-up runs: the step per tick and the seconds between ticks,
// chosen from the whole amount still to count, so a big gain is counted in
// big, quick steps and a small one in small, slow steps.
namespace Effects {

struct CountUpPace {
    double interval = 0.2;  // seconds between ticks
    int step = 5;           // most added per tick

    // remaining: the amount still to count, after the new gain was added.
    // requestedStep: the caller's step; 0 (or less) means 5.
    static CountUpPace choose(int remaining, int requestedStep);
};

}  // namespace Effects
