#pragma once
// The scale of a pulse at a moment of one of its halves: the growing half
// goes from 1 to 1.5, the shrinking half from 1.5 back to 1, each over
// halfSeconds. The fraction is clamped, so a late frame never overshoots.
#include <algorithm>

namespace Effects {

inline float pulseScale(double elapsed, double halfSeconds, bool shrinking) {
    double t = halfSeconds > 0 ? elapsed / halfSeconds : 1.0;
    t = std::clamp(t, 0.0, 1.0);
    const double from = shrinking ? 0.5 : 0.0;
    const double to = shrinking ? 0.0 : 0.5;
    return static_cast<float>(1.0 + from + (to - from) * t);
}

}  // namespace Effects
