/*
 * Chooses tick interval and step by the amount left: 20 keeps the requested step at 0.2 seconds,
 * 60 raises it to at least 15, and 200 to at least 30.
 */
#include "effects/CountUpPace.hpp"

namespace Effects {

CountUpPace CountUpPace::choose(int remaining, int requestedStep) {
    CountUpPace pace;
    pace.step = requestedStep > 0 ? requestedStep : 5;
    if (remaining < 30) {
        pace.interval = 0.2;
    } else if (remaining < 100) {
        pace.interval = 0.02;
        if (pace.step <= 14) pace.step = 15;
    } else {
        pace.interval = 0.01;
        // From 100 to 150 the step stays as requested: 120 at step 5 takes 24 ticks.
        if (remaining > 150 && pace.step < 30) pace.step = 30;
    }
    return pace;
}

}  // namespace Effects
